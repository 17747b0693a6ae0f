// Any bytes as a DDS file: the header is either refused or describes levels
// that all lie inside the bytes, which is what the upload then copies from.
#include <support_dds/dds_header.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    support_dds::Header header;
    const support_dds::HeaderCheck result = support_dds::readHeader(data, size, header);
    (void)support_dds::headerCheckMessage(result);
    if (result != support_dds::HeaderCheck::Ok) return 0;
    if (header.width == 0 || header.height == 0 || header.width > support_dds::kMaxDimension ||
        header.height > support_dds::kMaxDimension || header.mipCount == 0 || header.bitsPerElement == 0)
        abort();
    uint64_t end = header.dataOffset;
    for (uint32_t level = 0; level < header.mipCount; level++) end += support_dds::levelSize(header, level);
    if (end > size) abort();
    // Touch the last byte the levels claim: out of bounds shows up here.
    volatile uint8_t last = end > 0 ? data[end - 1] : 0;
    (void)last;
    return 0;
}
