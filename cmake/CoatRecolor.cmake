# Writes one frame of the pet in another coat: the same drawing with the fur colours swapped.
# -DIN=source.svg -DOUT=target.svg -DPALETTE=FFCB7A=DCDCE0,F2A24A=B4B4BC,...
file(READ ${IN} svg)
string(REPLACE "," ";" pairs "${PALETTE}")
foreach(pair ${pairs})
  string(REPLACE "=" ";" colours ${pair})
  list(GET colours 0 from)
  list(GET colours 1 to)
  string(REPLACE "#${from}" "#${to}" svg "${svg}")
endforeach()
file(WRITE ${OUT} "${svg}")
