# Writes the first 1290 bytes of IN to OUT: a land file cut inside its platform records.
file(READ ${IN} hex HEX)
string(SUBSTRING "${hex}" 0 2580 hex)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
file(WRITE ${OUT} "")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${OUT})
