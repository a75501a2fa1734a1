/*
 * Sample SSDT with OEM Table ID "ZOQDUVRN" in which M27A first occurs as a
 * reference inside a method, before its declaration: the patch takes that
 * first occurrence, leaves it alone (it holds no data of M27A's) and so
 * leaves the declaration too. APGE holds each integer form, a Buffer and a
 * Package, and ACGE a Buffer; the table ends with a declared APGE whose
 * WORD value is its last two bytes.
 * Regenerate the .aml with ./regenerate.sh in this folder.
 */
DefinitionBlock ("", "SSDT", 2, "ZOQDUV", "ZOQDUVRN", 0x00001000)
{
    Scope (\_SB)
    {
        Method (M27R, 0, NotSerialized)
        {
            Return (M27A)
        }

        Name (M27A, 0x02)
        Device (DBYT)
        {
            Name (_HID, "ZOQD0021")
            Name (APGE, 0x80)
        }

        Device (DDWD)
        {
            Name (_HID, "ZOQD0022")
            Name (APGE, 0xCAFEF00D)
        }

        Device (DQWD)
        {
            Name (_HID, "ZOQD0023")
            Name (APGE, 0xFEDCBA9876543210)
        }

        Device (DBUF)
        {
            Name (_HID, "ZOQD0024")
            Name (ACGE, Buffer (0x01) {0x01})
            Name (APGE, Buffer (0x03) {0x0A, 0x0B, 0x0C})
        }

        Device (DPKG)
        {
            Name (_HID, "ZOQD0025")
            Name (APGE, Package (0x02) {One, 0x0A})
        }

        Name (APGE, 0xBEEF)
    }
}
