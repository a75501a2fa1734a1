// libblkid, loaded when a disk is first read: linked in, it cost every run
// of the tool its 240 symbol bindings at start-up, two thirds of the dynamic
// loader's work, for the one option (--disk) that reads a disk.
#ifndef TOOLS_DEVPATH_BLKID_H
#define TOOLS_DEVPATH_BLKID_H

#include <string>

#include <blkid/blkid.h>

namespace devpath_tool {

// Each call the disk reading makes, once: a member of BlkidCalls of the
// function's own type, and the symbol looked up for it.
#define DEVPATH_BLKID_CALLS(Call)         \
  Call(new_probe_from_filename);          \
  Call(free_probe);                       \
  Call(probe_set_sectorsize);             \
  Call(probe_get_sectorsize);             \
  Call(probe_enable_superblocks);         \
  Call(probe_enable_partitions);          \
  Call(probe_set_partitions_flags);       \
  Call(probe_get_partitions);             \
  Call(partlist_get_table);               \
  Call(partlist_numof_partitions);        \
  Call(partlist_get_partition);           \
  Call(partlist_get_partition_by_partno); \
  Call(parttable_get_type);               \
  Call(parttable_get_id);                 \
  Call(partition_get_partno);             \
  Call(partition_get_start);              \
  Call(partition_get_size);               \
  Call(partition_get_uuid);               \
  Call(partition_get_type);               \
  Call(partition_get_type_string);

struct BlkidCalls {
#define DEVPATH_BLKID_MEMBER(Name) decltype(&blkid_##Name) Name
  DEVPATH_BLKID_CALLS(DEVPATH_BLKID_MEMBER)
#undef DEVPATH_BLKID_MEMBER
};

// The calls, loaded on the first use and kept to the end of the run; null
// with the reason in Error when the library or one of its calls is not
// there ("libblkid.so.1, which reads partition tables, cannot be loaded:
// ...").
const BlkidCalls *Blkid(std::string &Error);

}  // namespace devpath_tool

#endif
