// The writing rules of the common Vorl file header and its two textures.
#include "vorl/text/VorlFileWriter.h"

#include "base/Compression.h"
#include "base/Memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace oq {

namespace {

// Blocks from this size on are mapped straight from the system, with an inaccessible page on each
// side: fresh pages are zero and only the touched ones cost a fault. A sanitizer's allocator would
// otherwise mark and quarantine every byte of a texture buffer that a small input barely touches.
constexpr size_t kMappedBlockBytes = size_t(1) << 20;
constexpr size_t kGuardBytes = 4096;

}  // namespace

ZeroedBlock::~ZeroedBlock() { Free(); }

void ZeroedBlock::Free()
{
    if (mappedBytes != 0)
        munmap(block, mappedBytes);
    else
        std::free(block);
    block = data = nullptr;
    mappedBytes = 0;
}

bool ZeroedBlock::Allocate(uint64_t size, uint64_t alignment)
{
    Free();
    if (alignment > SIZE_MAX || size > SIZE_MAX - alignment - 2 * kGuardBytes) return false;
    size_t bytes = size_t(size == 0 ? 1 : size) + size_t(alignment);
    if (bytes >= kMappedBlockBytes)
    {
        size_t whole = (bytes + 2 * kGuardBytes + kGuardBytes - 1) & ~(kGuardBytes - 1);
        void *mapped = mmap(nullptr, whole, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED) return false;
        auto *inner = static_cast<uint8_t *>(mapped) + kGuardBytes;
        if (mprotect(inner, whole - 2 * kGuardBytes, PROT_READ | PROT_WRITE) != 0)
        {
            munmap(mapped, whole);
            return false;
        }
        mappedBytes = whole;
        block = mapped;
        // The data ends at the upper guard page (within 15 bytes) when no alignment moves it.
        uintptr_t address = reinterpret_cast<uintptr_t>(inner) + ((whole - 2 * kGuardBytes - bytes) & ~size_t(15));
        if (alignment != 0) address = (reinterpret_cast<uintptr_t>(inner) + uintptr_t(alignment) - 1) & ~uintptr_t(alignment - 1);
        data = reinterpret_cast<void *>(address);
        return true;
    }
    block = std::calloc(bytes, 1);
    if (block == nullptr) return false;
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if (alignment != 0) address = (address + uintptr_t(alignment) - 1) & ~uintptr_t(alignment - 1);
    data = reinterpret_cast<void *>(address);
    return true;
}

uint32_t GetVorlTexelSize(uint32_t format)
{
    if (format == kTexelFormatFloat4) return 16;
    if (format == kTexelFormatUint16x2) return 4;
    return 8;
}

uint32_t PrepareVorlTexture(VorlTextureOutput *output, void *texels, uint32_t format, int32_t bufferWidth,
                            int32_t bufferHeight, int32_t cursorX, int32_t cursorY, bool fullWidth, bool compress)
{
    uint32_t texelSize = GetVorlTexelSize(format);
    auto *bytes = static_cast<uint8_t *>(texels);
    if (cursorY < bufferHeight && cursorX < bufferWidth)
    {
        std::memset(bytes + (size_t(cursorY) * size_t(bufferWidth) + size_t(cursorX)) * texelSize, 0,
                    size_t(bufferWidth - cursorX) * texelSize);
    }
    int32_t rows = cursorY + (cursorX > 0 ? 1 : 0);
    if (rows > bufferHeight) rows = bufferHeight;
    int32_t width = (fullWidth || rows > 1 || cursorY > 0) ? bufferWidth : cursorX;
    TextureDescriptor &d = output->descriptor;
    d = {};
    d.format = format;
    d.width = uint32_t(width > 1 ? width : 1);
    d.height = uint32_t(rows > 1 ? rows : 1);
    output->data = texels;
    output->size = d.width * d.height * texelSize;
    if (compress)
    {
        if (!output->packed.Allocate(output->size)) return kResultOutOfMemory;
        // The code is written once from its start: huge pages spare a fault per 4 KB of it.
        AdviseHugePages(output->packed.GetData(), output->size);
        uint32_t packedSize = CompressData(texels, output->size, output->packed.GetData());
        if (packedSize != 0)
        {
            d.compression = kTextureCompressed;
            d.compressedSize = packedSize;
            output->data = output->packed.GetData();
            output->size = packedSize;
        }
    }
    return 0;
}

void PlaceVorlTextures(VorlTextureOutput *curve, VorlTextureOutput *band, uint32_t curveOffset)
{
    curve->descriptor.dataOffset = curveOffset;
    uint64_t stored = (curve->descriptor.compression != 0) ? RoundUp64(curve->size) : curve->size;
    band->descriptor.dataOffset = uint32_t(curveOffset + stored);
}

void FormVorlFileHeader(VorlFileHeader *header, const VorlHeaderStart *start, const char *kind, uint32_t count,
                        const TextureDescriptor &curve, const TextureDescriptor &band)
{
    std::memset(header, 0, sizeof(*header));
    if (start != nullptr)
    {
        header->magic = start->magic;
        header->version = start->version;
        std::memcpy(header->kind, start->kind, 4);
    }
    else
    {
        header->magic = kVorlFileMagic;
        header->version = kVorlFileVersion;
        std::memcpy(header->kind, kind, 4);
    }
    header->count = count;
    header->curveTexture = curve;
    header->bandTexture = band;
}

bool WriteVorlTextures(OutputSink *sink, const VorlTextureOutput &curve, const VorlTextureOutput &band)
{
    bool written = sink->Write(curve.data, curve.size);
    if (curve.descriptor.compression != 0) written = sink->WritePadding(64) && written;
    return sink->Write(band.data, band.size) && written;
}

}  // namespace oq
