#pragma once

// Makes reading the local time cheap for the rest of the run. Without TZ the C
// library looks at /etc/localtime again at every reading, and new records read
// the clock for their defaults, once per row of a load. Naming the zone file
// once keeps the same zone and results; a change of the machine's zone is then
// seen at the next start. A TZ already set is left as it is.
void fixLocalTimeZone();
