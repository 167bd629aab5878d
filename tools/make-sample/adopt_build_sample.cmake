# Marks the build's sample folder DIR as make-sample's when an earlier make-sample
# wrote it without leaving its marker (DIR holds that run's System.ini).
if(IS_DIRECTORY "${DIR}" AND EXISTS "${DIR}/System.ini" AND NOT EXISTS "${DIR}/.make-sample")
  file(WRITE "${DIR}/.make-sample"
       "This folder holds the sample game written by make-sample; it may rewrite it.\n")
endif()
