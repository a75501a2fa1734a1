// The words of bootsim's warnings, as printf formats. efi/firmware-boot reads
// them from this file too, so that both programs warn alike; keep each a
// plain string literal with only %s, %02X and %04X conversions.
#ifndef TOOLS_BOOTSIM_WARNINGS_H
#define TOOLS_BOOTSIM_WARNINGS_H

namespace bootsim {

// The table's label, its checksum byte, and the sum of its bytes.
constexpr char ChecksumWarning[] =
    "warning: %s: its checksum byte 0x%02X leaves its bytes summing to 0x%02X, not 0; "
    "the installed table's checksum is made right";

// The name as it was, its offset, and the name its bytes now spell.
constexpr char DeclaredNameWarning[] =
    "warning: %s at 0x%04X is the name of a Name() declaration (NameOp 0x08 before it), not a "
    "placeholder value; its bytes were replaced all the same, so the table now declares \"%s\"";

// The name, its offset, and the byte after it.
constexpr char LeftAloneWarning[] =
    "warning: %s at 0x%04X was left as it was: the byte after it, 0x%02X, starts no Zero, One "
    "or Ones and no declared integer ending inside the table, the only data the driver sets "
    "to 0 without breaking the AML";

}  // namespace bootsim

#endif
