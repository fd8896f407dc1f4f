# cmake -DOUTPUT=file -DFIRST=a -DSECOND=b -P concat.cmake: OUTPUT holds FIRST, then SECOND.
file(READ ${FIRST} first)
file(READ ${SECOND} second)
file(WRITE ${OUTPUT} "${first}\n${second}")
