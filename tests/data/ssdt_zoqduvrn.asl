/*
 * Sample platform SSDT with OEM Table ID "ZOQDUVRN", held by bootsim and by
 * the tests. It carries every name the ready-to-boot patch looks at:
 *   M27A declared twice, in two scopes (only the first is ever cleared);
 *   ACGE and APGE declared with Name and also referred to without it;
 *   DWORD constants whose bytes spell AZAL, PBC_ and DUV_.
 * Regenerate the .aml with ./regenerate.sh in this folder.
 */
DefinitionBlock ("", "SSDT", 2, "ZOQDUV", "ZOQDUVRN", 0x00002000)
{
    Scope (\_SB)
    {
        Device (DEVA)
        {
            Name (_HID, "ZOQD0001")
            Name (M27A, One)
        }

        Device (DEVB)
        {
            Name (_HID, "ZOQD0002")
            Name (M27A, One)
        }

        Name (ACGE, One)
        Name (APGE, One)
        Name (AZLV, 0x4C415A41)  // bytes "AZAL"
        Name (PBCV, 0x5F434250)  // bytes "PBC_"
        Name (DUVV, 0x5F565544)  // bytes "DUV_"

        Method (GPEN, 0, NotSerialized)
        {
            Local0 = ACGE
            Local1 = APGE
            Return ((Local0 | Local1))
        }
    }
}
