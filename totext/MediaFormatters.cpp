// PLACEHOLDER: every body below appends nothing until its family is built.
#include "totext/Formatters.h"

extern "C" NODE_FORMATTER(FormatHd) {}
extern "C" NODE_FORMATTER(FormatCdrom) {}
extern "C" NODE_FORMATTER(FormatMediaProtocol) {}
extern "C" NODE_FORMATTER(FormatFilePath) {}
extern "C" NODE_FORMATTER(FormatFv) {}
extern "C" NODE_FORMATTER(FormatFvFile) {}
extern "C" NODE_FORMATTER(FormatOffset) {}
extern "C" NODE_FORMATTER(FormatRamDisk) {}
extern "C" NODE_FORMATTER(FormatBbs) {}
