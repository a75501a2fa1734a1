/*
 * Sample SSDT with OEM Table ID "ZOQDUVPG" whose rule names hold every kind
 * of data: M27A a QWORD; ACGE and APGE each integer form (BytePrefix,
 * WordPrefix, DWordPrefix, QWordPrefix, Ones, Zero), a Buffer, a Package
 * and a String; the table ends with a declared ACGE whose BYTE value is its
 * last byte. The patch sets every integer it may clear to 0 in place (the
 * prefix stays) and leaves the rest as it is.
 * Regenerate the .aml with ./regenerate.sh in this folder.
 */
DefinitionBlock ("", "SSDT", 2, "ZOQDUV", "ZOQDUVPG", 0x00001000)
{
    Scope (\_SB)
    {
        Name (M27A, 0x0123456789ABCDEF)
        Device (DBYT)
        {
            Name (_HID, "ZOQD0011")
            Name (ACGE, 0x02)
            Name (APGE, 0x7F)
        }

        Device (DWRD)
        {
            Name (_HID, "ZOQD0012")
            Name (ACGE, 0x1234)
            Name (APGE, 0xFFFF)
        }

        Device (DDWD)
        {
            Name (_HID, "ZOQD0013")
            Name (ACGE, 0x12345678)
            Name (APGE, 0xFFFFFFFF)
        }

        Device (DQWD)
        {
            Name (_HID, "ZOQD0014")
            Name (ACGE, 0x123456789ABCDEF0)
            Name (APGE, 0x8000000000000000)
        }

        Device (DONE)
        {
            Name (_HID, "ZOQD0015")
            Name (ACGE, Ones)
            Name (APGE, Zero)
        }

        Device (DBUF)
        {
            Name (_HID, "ZOQD0016")
            Name (ACGE, Buffer (0x02) {0x01, 0x02})
            Name (APGE, Package (0x01) {One})
        }

        Device (DSTR)
        {
            Name (_HID, "ZOQD0017")
            Name (ACGE, "On")
            Name (APGE, "Off")
        }

        Name (ACGE, 0x0F)
    }
}
