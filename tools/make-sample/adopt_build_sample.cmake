# Prepares the build's own sample folder DIR for make-sample.  The build owns that
# folder: what an earlier build wrote there (the sample's files, not the player's
# user_data) is removed, so that make-sample writes the whole sample afresh even where
# a file was changed by hand, and the folder is marked as make-sample's.
if(IS_DIRECTORY "${DIR}" AND EXISTS "${DIR}/System.ini")
  file(REMOVE_RECURSE "${DIR}/data" "${DIR}/default" "${DIR}/bmp" "${DIR}/wave" "${DIR}/bgm"
       "${DIR}/System.ini" "${DIR}/.make-sample-new")
  file(WRITE "${DIR}/.make-sample"
       "This folder holds the sample game written by make-sample; it may rewrite it.\n")
endif()
