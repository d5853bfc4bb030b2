/*
 * Implements an in-memory GPU device for tests. Each call is appended to calls before its outcome
 * is decided, so even refused calls can be counted. Created objects live in per-kind maps keyed by
 * handles from a single counter, so handles never repeat within one device. Draws snapshot the
 * bound state, textures, scissor, blend kind and constant-buffer bytes. Tests read these public
 * maps and vectors directly and switch failures on through the fail flags.
 */
#include "editor/platform/RecordingDevice.h"

#include <cstring>

namespace oq {

// Bytes per texel of a texture format. Any other format gives 0, which makes CreateTexture refuse
// it.
uint32_t GetTexelSize(uint32_t format)
{
    switch (format)
    {
    case 'FLT4': return 16;
    case 'HLF4': return 8;
    case '16U2':
    case kGpuTexturePicture: return 4;
    default: return 0;
    }
}

// Arguments a caller leaves out are recorded as 0, so every Call has all four values defined.
void RecordingDevice::Record(uint32_t kind, GpuHandle handle, int64_t a, int64_t b, int64_t c, int64_t d)
{
    calls.push_back({kind, handle, {a, b, c, d}});
}

int32_t RecordingDevice::CountCalls(uint32_t kind) const
{
    int32_t count = 0;
    // Adds 1 for each recorded call whose kind matches and 0 otherwise; calls that failed still
    // count.
    for (const Call &call : calls) count += int32_t(call.kind == kind);
    return count;
}

size_t RecordingDevice::LiveObjects() const
{
    // Sums the live-object maps only: keptFrames and draws are not included.
    return buffers.size() + textures.size() + targets.size() + shaders.size() + programs.size() + layouts.size() +
           blendStates.size();
}

bool RecordingDevice::Start()
{
    // The call is recorded before failStart is checked, so a failed start still shows up in calls.
    Record('strt', 0);
    return !failStart;
}

void RecordingDevice::Shutdown() { Record('shut', 0); }

GpuHandle RecordingDevice::CreateTarget(void *, int32_t width, int32_t height)
{
    Record('ctgt', 0, width, height);
    // The call is already recorded; no handle is taken, so the next object still gets the next
    // number.
    if (failTargets) return 0;
    // Handles start at 1 and are shared by all object kinds, so 0 can mean failure everywhere.
    GpuHandle handle = Next();
    targets[handle] = {width, height};
    return handle;
}

bool RecordingDevice::ResizeTarget(GpuHandle target, int32_t width, int32_t height)
{
    Record('rsiz', target, width, height);
    auto found = targets.find(target);
    // A kept copy keeps its old size: after keeping at 800x600 and resizing to 1024x768,
    // DrawKeptFrame returns false.
    if (found == targets.end()) return false;
    found->second = {width, height};
    return true;
}

bool RecordingDevice::BeginTarget(GpuHandle target, const float *clearColor, int32_t width, int32_t height)
{
    int64_t red = 0;
    // The bit pattern of the first float is copied into the first bytes of a zeroed int64, so a
    // test compares it with a value built the same way.
    std::memcpy(&red, clearColor, sizeof(float));
    Record('begn', target, width, height, red);
    return !failBegins;
}

void RecordingDevice::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Record('scis', 0, left, top, right, bottom);
    // Stored so that each later DrawIndexed records the scissor that was current for it.
    scissor[0] = left;
    scissor[1] = top;
    scissor[2] = right;
    scissor[3] = bottom;
}

void RecordingDevice::SetStripArea(int32_t height) { Record('strp', 0, height); }

void RecordingDevice::Present(GpuHandle target) { Record('pres', target); }

void RecordingDevice::ReleaseTarget(GpuHandle target)
{
    Record('rtgt', target);
    targets.erase(target);
    // A released target also loses its kept copy, so a later target that reuses the handle cannot
    // draw it.
    keptFrames.erase(target);
}

bool RecordingDevice::KeepFrame(GpuHandle target)
{
    Record('keep', target);
    // The old copy is dropped first, so a failed keep leaves no copy behind and DrawKeptFrame then
    // fails.
    keptFrames.erase(target);
    auto found = targets.find(target);
    if (failKeeps || found == targets.end()) return false;
    keptFrames[target] = found->second;
    return true;
}

bool RecordingDevice::DrawKeptFrame(GpuHandle target)
{
    Record('kept', target);
    auto kept = keptFrames.find(target);
    auto found = targets.find(target);
    // True only when a copy exists, its target is still live, and both sizes match.
    return kept != keptFrames.end() && found != targets.end() && kept->second.width == found->second.width &&
           kept->second.height == found->second.height;
}

GpuHandle RecordingDevice::CreateShader(uint32_t stage, const char *text, uint32_t length)
{
    Record('cshd', 0, stage, length);
    // Empty text does not compile. Renderer::LoadShader passes length 0 for files it cannot read.
    if (length == 0) return 0;
    GpuHandle handle = Next();
    shaders[handle] = std::string(text, length);
    return handle;
}

void RecordingDevice::ReleaseShader(GpuHandle shader)
{
    Record('rshd', shader);
    shaders.erase(shader);
}

GpuHandle RecordingDevice::LinkProgram(GpuHandle vertexShader, GpuHandle pixelShader, uint32_t kind)
{
    Record('link', 0, vertexShader, pixelShader, kind);
    auto vertex = shaders.find(vertexShader);
    auto pixel = shaders.find(pixelShader);
    // Fails when either shader is not live. The program stores its own copy of both texts, so
    // releasing a shader after linking leaves the program intact.
    if (vertex == shaders.end() || pixel == shaders.end()) return 0;
    GpuHandle handle = Next();
    programs[handle] = vertex->second + "|" + pixel->second;
    return handle;
}

void RecordingDevice::ReleaseProgram(GpuHandle program)
{
    Record('rprg', program);
    programs.erase(program);
}

GpuHandle RecordingDevice::CreateBuffer(uint32_t kind, uint64_t size)
{
    Record('cbuf', 0, kind, int64_t(size));
    GpuHandle handle = Next();
    // Never fails, and the buffer starts unmapped.
    buffers[handle] = {kind, std::vector<uint8_t>(size_t(size), 0xCD), false};
    return handle;
}

void *RecordingDevice::MapBuffer(GpuHandle buffer)
{
    Record('map ', buffer);
    auto found = buffers.find(buffer);
    // Returns null when failMaps is set, the handle is unknown, or the buffer is already mapped: a
    // second map without an unmap fails.
    if (failMaps || found == buffers.end() || found->second.mapped) return nullptr;
    found->second.mapped = true;
    return found->second.bytes.data();
}

void RecordingDevice::UnmapBuffer(GpuHandle buffer)
{
    Record('umap', buffer);
    auto found = buffers.find(buffer);
    // Unknown handles are ignored, so unmapping after a release is harmless.
    if (found != buffers.end()) found->second.mapped = false;
}

void RecordingDevice::ReleaseBuffer(GpuHandle buffer)
{
    Record('rbuf', buffer);
    buffers.erase(buffer);
}

GpuHandle RecordingDevice::CreateLayout(uint32_t kind)
{
    Record('clay', 0, kind);
    GpuHandle handle = Next();
    layouts[handle] = kind;
    return handle;
}

void RecordingDevice::ReleaseLayout(GpuHandle layout)
{
    Record('rlay', layout);
    layouts.erase(layout);
}

GpuHandle RecordingDevice::CreateBlendState(uint32_t kind)
{
    Record('cbld', 0, kind);
    // Only these three kinds give a blend state; any other kind returns 0.
    if (kind != kGpuBlendOver && kind != kGpuBlendCoverage && kind != kGpuBlendCoveredColor) return 0;
    GpuHandle handle = Next();
    blendStates[handle] = kind;
    return handle;
}

void RecordingDevice::ReleaseBlendState(GpuHandle blend)
{
    Record('rbld', blend);
    blendStates.erase(blend);
}

void RecordingDevice::BeginCoverageGroup() { Record('cgbg', 0); }

void RecordingDevice::EndCoverageGroup() { Record('cgen', 0); }

GpuHandle RecordingDevice::CreateTexture(uint32_t format, int32_t width, int32_t height, const void *texels)
{
    Record('ctex', 0, format, width, height);
    uint32_t texelSize = GetTexelSize(format);
    // Refuses formats of size 0 and any side that is not positive or is larger than
    // kGpuMaxTextureSize.
    if (texelSize == 0 || width <= 0 || height <= 0 || width > kGpuMaxTextureSize || height > kGpuMaxTextureSize)
        return 0;
    GpuHandle handle = Next();
    Texture &texture = textures[handle];
    texture = {format, width, height, {}};
    const uint8_t *bytes = static_cast<const uint8_t *>(texels);
    // Copies width × height × texelSize bytes, so texels must hold that many. For example, a 2×3
    // 'HLF4' texture copies 2·3·8 = 48 bytes.
    texture.texels.assign(bytes, bytes + size_t(width) * size_t(height) * texelSize);
    return handle;
}

void RecordingDevice::ReleaseTexture(GpuHandle texture)
{
    Record('rtex', texture);
    textures.erase(texture);
}

void RecordingDevice::BindDrawState(const GpuDrawState &state)
{
    Record('bind', state.program);
    bound = state;
}

void RecordingDevice::BindTextures(int32_t count, const GpuHandle *handles)
{
    // The first handle is always read. The second is read only when count is above 1 and is 0
    // otherwise.
    Record('btex', 0, count, handles[0], count > 1 ? handles[1] : 0);
    boundTextureCount = count;
    boundTextures[0] = handles[0];
    boundTextures[1] = count > 1 ? handles[1] : 0;
}

void RecordingDevice::DrawIndexed(uint32_t indexCount, uint32_t firstIndex, int32_t baseVertex)
{
    Record('draw', 0, indexCount, firstIndex, baseVertex);
    Draw draw = {};
    draw.state = bound;
    draw.textures[0] = boundTextures[0];
    draw.textures[1] = boundTextures[1];
    draw.textureCount = boundTextureCount;
    draw.indexCount = indexCount;
    draw.firstIndex = firstIndex;
    draw.baseVertex = baseVertex;
    auto constants = buffers.find(bound.constantBuffer);
    // A copy of the bytes at draw time, so later writes into the buffer do not change what this
    // draw recorded.
    if (constants != buffers.end()) draw.constants = constants->second.bytes;
    std::memcpy(draw.scissor, scissor, sizeof(scissor));
    auto blend = blendStates.find(bound.blendState);
    // 0 when the bound blend state is not live, for example when none was bound.
    draw.blendKind = blend != blendStates.end() ? blend->second : 0;
    draws.push_back(std::move(draw));
}

}  // namespace oq
