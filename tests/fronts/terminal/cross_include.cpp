// One header of the terminal front (LAYER_HEADER), compiled against one of
// its parts alone: the layer tests build it where that part may include the
// header and where it must not find it.
#include LAYER_HEADER
