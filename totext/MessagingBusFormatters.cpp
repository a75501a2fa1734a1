// PLACEHOLDER: every body below appends nothing until its family is built.
#include "totext/Formatters.h"

// An empty body leaves Buffer->Count unchanged, which AppendNodeText takes as the sign to print
// the node with FormatRawNode, so a node sent here still yields text as long as the buffer holds a
// block.
extern "C" NODE_FORMATTER(FormatAta) {}
extern "C" NODE_FORMATTER(FormatScsi) {}
extern "C" NODE_FORMATTER(FormatFibre) {}
extern "C" NODE_FORMATTER(FormatFibreEx) {}
extern "C" NODE_FORMATTER(FormatSasEx) {}
extern "C" NODE_FORMATTER(FormatNvme) {}
extern "C" NODE_FORMATTER(FormatUfs) {}
extern "C" NODE_FORMATTER(FormatSd) {}
extern "C" NODE_FORMATTER(FormatEmmc) {}
extern "C" NODE_FORMATTER(FormatI1394) {}
extern "C" NODE_FORMATTER(FormatUnit) {}
extern "C" NODE_FORMATTER(FormatSata) {}
extern "C" NODE_FORMATTER(FormatI2o) {}
extern "C" NODE_FORMATTER(FormatInfiniband) {}
extern "C" NODE_FORMATTER(FormatUart) {}
