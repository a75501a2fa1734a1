/*
 * A second SSDT with OEM Table ID "ZOQDUVPG", not embedded in bootsim: the
 * firmware test holds it to show that the two platforms agree on tables
 * neither was built with. Other scopes and offsets than the sample's, and
 * names the patch treats differently:
 *   APGE declared Zero (cleared only when configuration byte 0x7B is 0);
 *   PBC_ and DUV_ as real names, whose own four bytes get replaced;
 *   "M27A", "ACGE" inside a string, where the walk meets them as names too;
 *   a name reference in the table's last five bytes.
 * Regenerate the .aml with ./regenerate.sh in this folder.
 */
DefinitionBlock ("", "SSDT", 2, "ZOQDUV", "ZOQDUVPG", 0x00002000)
{
    External (\_SB.PCI0, DeviceObj)

    Scope (\_SB.PCI0)
    {
        Device (GFX0)
        {
            Name (_ADR, 0x00020000)
            Name (M27A, 0x02)
            Name (APGE, Zero)
            Name (ACGE, 0x05)
            Name (DUV_, 0x11223344)
            Name (PBC_, Buffer (0x04) { 0x01, 0x02, 0x03, 0x04 })
            Name (TEXT, "M27A ACGE AZAL")
            Method (_STA, 0, NotSerialized)
            {
                If (APGE)
                {
                    Return (0x0F)
                }

                Return (Zero)
            }
        }
    }

    Name (AZAL, 0x10)
    Method (LAST, 0, NotSerialized)
    {
        Return (AZAL)
    }
}
