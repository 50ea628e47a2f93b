# Leaves a damaged saved-progress file in DIR, replacing whatever a previous run left there.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(WRITE ${DIR}/prefs.sqlite "this is not a database, it is a shopping list\n")
