/*
 * Ties window targets and lazily built shader programs to a single GpuDevice. Renderer::Start
 * starts the device, creates the main target and empties the shader caches. Shutdown releases font
 * textures, the target and every cached program before the device goes down. WindowTarget calls
 * write targetWidth and targetHeight into their renderer, and draws read the size from there.
 * Programs are linked on first request from .glsl files in the data folder; pixel shaders are
 * released right after linking, while the vertex shaders stay cached for reuse.
 */
#include "editor/platform/Renderer.h"

#include "editor/platform/FileContents.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Heap.h"

#include <cstring>

namespace oq {

namespace {

// Shader files are small; anything larger is not one.
constexpr uint64_t kMaxShaderFileSize = 0x1000000;
constexpr uint32_t kPathCapacity = 1024;

// Index 0 is the colour program and 1 the texture program, matching the kind that GetColorProgram
// normalises.
const char *const kColorVertexNames[2] = {"colorvs", "texturevs"};
const char *const kColorPixelNames[2] = {"colorfs", "texturefs"};
const uint32_t kColorProgramKinds[2] = {kGpuProgramColor, kGpuProgramTexture};

// The single renderer returned by GetRenderer; null until SetRenderer is called.
Renderer *processRenderer = nullptr;

}  // namespace

Renderer *GetRenderer() { return processRenderer; }

void SetRenderer(Renderer *renderer) { processRenderer = renderer; }

void MakeVorlPixelShaderName(ShaderVariantIndex variant, char *name)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // Copies 9 bytes including the terminator, so name must hold at least 9 chars. The last two
    // digits are then replaced.
    std::memcpy(name, "vorlfs00", 9);
    name[6] = kDigits[(variant >> 4) & 15];
    // Only the low 8 bits are used: variant 42 (0x2A) gives "vorlfs2A".
    name[7] = kDigits[variant & 15];
}

bool WindowTarget::Create(Renderer &owner, void *window, int32_t newWidth, int32_t newHeight, const float *color)
{
    // The fields are set before the device call, so even after a failure the target knows its
    // renderer and Release can run.
    renderer = &owner;
    width = newWidth;
    height = newHeight;
    std::memcpy(clearColor, color, sizeof(clearColor));
    viewport[0] = 0.0F;
    viewport[1] = 0.0F;
    viewport[2] = float(newWidth);
    viewport[3] = float(newHeight);
    viewport[4] = 0.0F;
    viewport[5] = 1.0F;
    surface = owner.GetDevice()->CreateTarget(window, newWidth, newHeight);
    return surface != 0;
}

bool WindowTarget::BeginFrame()
{
    // On failure, the renderer's target size keeps the value from the previous frame.
    if (!renderer->GetDevice()->BeginTarget(surface, clearColor, width, height)) return false;
    renderer->targetWidth = float(width);
    renderer->targetHeight = float(height);
    return true;
}

bool WindowTarget::Resize(int32_t newWidth, int32_t newHeight)
{
    // Returns true while not started, so the stored size does not change and the next real resize
    // still sees the difference.
    if (renderer == nullptr || !renderer->IsStarted()) return true;
    if (newWidth == width && newHeight == height) return true;
    // On failure, the old size and viewport stay in place, matching the device's target.
    if (!renderer->GetDevice()->ResizeTarget(surface, newWidth, newHeight)) return false;
    width = newWidth;
    height = newHeight;
    viewport[2] = float(newWidth);
    viewport[3] = float(newHeight);
    return true;
}

void WindowTarget::DrawInStrip(int32_t stripHeight)
{
    // Negative heights clamp to 0. A height of 40 makes draws use height 40, while 0 returns draws
    // to the full target height.
    int32_t shown = stripHeight > 0 ? stripHeight : 0;
    renderer->GetDevice()->SetStripArea(shown);
    renderer->targetWidth = float(width);
    renderer->targetHeight = float(shown > 0 ? shown : height);
}

bool WindowTarget::KeepFrame() { return renderer->GetDevice()->KeepFrame(surface); }

bool WindowTarget::DrawKeptFrame() { return renderer->GetDevice()->DrawKeptFrame(surface); }

void WindowTarget::Present() { renderer->GetDevice()->Present(surface); }

void WindowTarget::Release()
{
    // Zeroing the surface afterwards makes a second Release do nothing.
    if (renderer && surface) renderer->GetDevice()->ReleaseTarget(surface);
    surface = 0;
}

Renderer::Renderer(GpuDevice *gpuDevice, const char *folder, Heap *memoryHeap)
    : device(gpuDevice), dataFolder(folder), heap(memoryHeap)
{
}

Renderer::~Renderer() { Shutdown(); }

bool Renderer::Start(void *window, int32_t width, int32_t height, const float *clearColor)
{
    // A second Start leaves the device, target and caches as they are.
    if (started) return true;
    if (!device->Start()) return false;
    if (!mainTarget.Create(*this, window, width, height, clearColor))
    {
        // The device is shut down again so that a failed start holds nothing.
        device->Shutdown();
        return false;
    }
    // The caches start empty, so no handle from an earlier device run is reused.
    std::memset(colorVertexShaders, 0, sizeof(colorVertexShaders));
    std::memset(colorPrograms, 0, sizeof(colorPrograms));
    vorlVertexShader = 0;
    std::memset(vorlPrograms, 0, sizeof(vorlPrograms));
    started = true;
    // Fonts loaded before the start get their textures now.
    CreateLoadedFontTextures(*this);
    return true;
}

void Renderer::ReleaseShaders()
{
    // Each handle is zeroed after release, so a later request reloads it instead of using a dead
    // handle.
    for (int32_t kind = 0; kind < 2; ++kind)
    {
        if (colorVertexShaders[kind]) device->ReleaseShader(colorVertexShaders[kind]);
        if (colorPrograms[kind]) device->ReleaseProgram(colorPrograms[kind]);
        colorVertexShaders[kind] = 0;
        colorPrograms[kind] = 0;
    }
    if (vorlVertexShader) device->ReleaseShader(vorlVertexShader);
    vorlVertexShader = 0;
    for (GpuHandle &program : vorlPrograms)
    {
        if (program) device->ReleaseProgram(program);
        program = 0;
    }
}

void Renderer::Shutdown()
{
    if (!started) return;
    // Cleared first, so Resize calls made during the teardown do nothing.
    started = false;
    ReleaseLoadedFontTextures(*this);
    mainTarget.Release();
    ReleaseShaders();
    // The device goes down last, after every object made on it has been released.
    device->Shutdown();
}

GpuHandle Renderer::LoadShader(const char *name, uint32_t stage)
{
    char path[kPathCapacity];
    FileContents contents = {nullptr, 0};
    // If the path cannot be built, the contents stay empty and the device refuses them.
    if (MakeDataPath(dataFolder, name, ".glsl", path, kPathCapacity))
        contents = ReadFileContents(*heap, path, kMaxShaderFileSize, 1);
    // Absent, unreadable or unallocated contents are empty: the device refuses them.
    const char *text = contents.data ? reinterpret_cast<const char *>(contents.data) : "";
    GpuHandle shader = device->CreateShader(stage, text, uint32_t(contents.size));
    FreeMemory(*heap, contents.data);
    return shader;
}

GpuHandle Renderer::GetVorlVertexShader()
{
    if (vorlVertexShader == 0) vorlVertexShader = LoadShader("vorlvs00", kGpuVertexStage);
    return vorlVertexShader;
}

GpuHandle Renderer::GetFragmentShader(ShaderVariantIndex variant)
{
    // Keeps only the low 8 bits of the variant.
    variant &= 0xFF;
    if (vorlPrograms[variant]) return vorlPrograms[variant];
    GpuHandle vertexShader = GetVorlVertexShader();
    char name[16];
    MakeVorlPixelShaderName(variant, name);
    GpuHandle pixelShader = LoadShader(name, kGpuPixelStage);
    // A vertex shader that failed stays 0 and is loaded again on the next request. A pixel shader
    // that did load is released so it does not leak.
    if (vertexShader == 0 || pixelShader == 0)
    {
        if (pixelShader) device->ReleaseShader(pixelShader);
        return 0;
    }
    // If linking fails, the slot stays 0, so the next request tries again.
    vorlPrograms[variant] = device->LinkProgram(vertexShader, pixelShader, kGpuProgramVorl);
    device->ReleaseShader(pixelShader);
    return vorlPrograms[variant];
}

GpuHandle Renderer::GetColorProgram(int32_t kind)
{
    // Any nonzero kind selects the texture program: kind 5 behaves like kind 1.
    kind = kind != 0 ? 1 : 0;
    if (colorPrograms[kind]) return colorPrograms[kind];
    // The vertex shader is cached even when the pixel shader then fails, so a retry loads only
    // what is missing.
    if (colorVertexShaders[kind] == 0) colorVertexShaders[kind] = LoadShader(kColorVertexNames[kind], kGpuVertexStage);
    GpuHandle pixelShader = LoadShader(kColorPixelNames[kind], kGpuPixelStage);
    if (colorVertexShaders[kind] == 0 || pixelShader == 0)
    {
        if (pixelShader) device->ReleaseShader(pixelShader);
        return 0;
    }
    colorPrograms[kind] = device->LinkProgram(colorVertexShaders[kind], pixelShader, kColorProgramKinds[kind]);
    device->ReleaseShader(pixelShader);
    return colorPrograms[kind];
}

void Renderer::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    device->SetScissor(left, top, right, bottom);
}

}  // namespace oq
