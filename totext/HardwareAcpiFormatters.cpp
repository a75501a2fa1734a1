// PLACEHOLDER: every body below appends nothing until its family is built.
#include "totext/Formatters.h"

extern "C" NODE_FORMATTER(FormatPci) {}
extern "C" NODE_FORMATTER(FormatPcCard) {}
extern "C" NODE_FORMATTER(FormatMemoryMapped) {}
extern "C" NODE_FORMATTER(FormatVendor) {}
extern "C" NODE_FORMATTER(FormatCtrl) {}
extern "C" NODE_FORMATTER(FormatBmc) {}
extern "C" NODE_FORMATTER(FormatAcpiHid) {}
extern "C" NODE_FORMATTER(FormatAcpiEx) {}
extern "C" NODE_FORMATTER(FormatAcpiAdr) {}
