/*
 * Draws the editor's pictures with OpenGL 3.3 core. A target is either a window, which draws into
 * framebuffer 0 of its own context, or an offscreen sRGB renderbuffer behind a framebuffer;
 * targets live in a map under handles counted up from lastTarget. A frame runs BeginTarget, then
 * SetScissor or SetStripArea, then BindDrawState, BindTextures and DrawIndexed per draw, then
 * Present. KeepFrame and DrawKeptFrame copy the bound area to and from a second renderbuffer.
 * Shaders, programs, buffers, layouts and textures are bare GL names used as handles. boundWidth,
 * boundHeight, stripHeight, boundClearAlpha and indexSize carry state from BeginTarget and
 * BindDrawState to the calls after them.
 */
#include "editor/platform/linux/GLDevice.h"

#include "base/Memory.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdio>
#include <cstdlib>

namespace oq {

namespace {

// Drains every queued GL error and is false if there was one. GL keeps errors until they are read,
// so a call before a step throws away older errors and a call after it judges that step alone.
bool NoError()
{
    bool clean = true;
    while (glGetError() != GL_NO_ERROR) clean = false;
    return clean;
}

// GL takes byte offsets into the bound buffer in pointer form, for vertex attributes and for the
// start of the indices.
const void *Offset(uintptr_t bytes) { return reinterpret_cast<const void *>(bytes); }

// A sampler the program does not use has location -1 and is skipped. glUniform1i acts on the
// current program, so the caller must have made this program current.
void SetSampler(GLuint program, const char *name, GLint unit)
{
    GLint location = glGetUniformLocation(program, name);
    if (location >= 0) glUniform1i(location, unit);
}

}  // namespace

bool GLDevice::Start()
{
    // A null version string means no context is current; nothing else is tried.
    const GLubyte *version = glGetString(GL_VERSION);
    if (version == nullptr) return false;
    NoError();
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // For example, 3.2 is refused while 3.3 and 4.0 pass.
    if (major < 3 || (major == 3 && minor < 3)) return false;

    // Fixed state kept for the device's life. There is no culling, depth or stencil. The scissor
    // stays on except while clearing and copying, and writes into sRGB storage are encoded. Rows
    // are byte-aligned, so pixel reads and uploads of any width are tightly packed.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // Linear min and mag without a mipmap filter, clamped: the picture has one level.
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // The sampler is bound to unit 0 only, and it overrides the parameters of whatever texture
    // sits on that unit. Unit 1 keeps each texture's own filter.
    glBindSampler(0, sampler);
    return NoError();
}

void GLDevice::Shutdown()
{
    // Window targets have framebuffer and renderbuffer 0, so they skip the deletes; only their
    // kept frame is freed.
    for (auto &entry : targets)
    {
        if (entry.second.framebuffer) glDeleteFramebuffers(1, &entry.second.framebuffer);
        if (entry.second.renderbuffer) glDeleteRenderbuffers(1, &entry.second.renderbuffer);
        ReleaseKeptFrame(entry.second);
    }
    targets.clear();
    if (sampler) glDeleteSamplers(1, &sampler);
    sampler = 0;
}

// Reuses the target's names on a resize and only reallocates the storage, so the old contents are
// lost. It leaves the target's framebuffer bound. On failure the names stay in the target for the
// caller to delete.
bool GLDevice::MakeRenderbuffer(Target &target, int32_t width, int32_t height)
{
    if (target.renderbuffer == 0) glGenRenderbuffers(1, &target.renderbuffer);
    if (target.framebuffer == 0) glGenFramebuffers(1, &target.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.renderbuffer);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return NoError() && complete;
}

GpuHandle GLDevice::CreateTarget(void *window, int32_t width, int32_t height)
{
    // The target's entry and the driver's objects need room: a new handler with none ends the program.
    if (width <= 0 || height <= 0 || width > kGpuMaxTextureSize || height > kGpuMaxTextureSize ||
        !GraphicsMemoryFits(kGraphicsObjectMargin))
        return 0;
    // A window target gets no GL objects; it draws into its window's default framebuffer.
    Target target = {static_cast<GLWindow *>(window), 0, 0, width, height};
    if (target.window == nullptr && !MakeRenderbuffer(target, width, height))
    {
        if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
        if (target.renderbuffer) glDeleteRenderbuffers(1, &target.renderbuffer);
        return 0;
    }
    // Handles count up from lastTarget and are not reused for later targets.
    GpuHandle handle = ++lastTarget;
    targets[handle] = target;
    return handle;
}

// For a window target only the recorded size changes. An offscreen target gets new storage of the
// new size first, and a failure there keeps the old recorded size.
bool GLDevice::ResizeTarget(GpuHandle handle, int32_t width, int32_t height)
{
    auto found = targets.find(handle);
    if (found == targets.end() || width <= 0 || height <= 0 || width > kGpuMaxTextureSize ||
        height > kGpuMaxTextureSize)
        return false;
    Target &target = found->second;
    if (target.window == nullptr && !MakeRenderbuffer(target, width, height)) return false;
    target.width = width;
    target.height = height;
    return true;
}

// width and height are the area drawn this frame, not necessarily the target's size. They and the
// clear alpha are remembered for the scissor, the strip, the kept frame and EndCoverageGroup. The
// strip is reset, and clearColor must hold four floats.
bool GLDevice::BeginTarget(GpuHandle handle, const float *clearColor, int32_t width, int32_t height)
{
    auto found = targets.find(handle);
    if (found == targets.end()) return false;
    Target &target = found->second;
    // Drawing on would clear and draw into whichever window still holds the context.
    if (target.window && !target.window->MakeCurrent()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, width, height);
    boundHeight = height;
    boundWidth = width;
    stripHeight = 0;
    boundClearAlpha = clearColor[3];
    // The clear covers the whole target whatever the scissor says.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    return true;
}

// Turns a top-left-origin rectangle into GL's bottom-left origin. With boundHeight 600 and no
// strip, top 10 and bottom 110 give y 490 and height 100; with a 40-row strip, y is 530. An
// inverted rectangle gets zero size and clips everything.
void GLDevice::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int32_t width = right > left ? right - left : 0;
    int32_t height = bottom > top ? bottom - top : 0;
    // The target's area is the bottom of the surface; a strip lies just above it.
    int32_t areaTop = stripHeight > 0 ? boundHeight + stripHeight : boundHeight;
    glScissor(left, areaTop - bottom, width, height);
}

// Points the viewport at the rows from boundHeight up to boundHeight plus the strip. For example,
// 600 and 40 give rows 600 to 640. A height of 0 or less returns the viewport to the target's
// area.
void GLDevice::SetStripArea(int32_t height)
{
    stripHeight = height > 0 ? height : 0;
    if (stripHeight > 0)
        glViewport(0, boundHeight, boundWidth, stripHeight);
    else
        glViewport(0, 0, boundWidth, boundHeight);
}

// An offscreen target is flushed so its commands are submitted before anything reads it.
void GLDevice::Present(GpuHandle handle)
{
    auto found = targets.find(handle);
    if (found == targets.end()) return;
    if (found->second.window) found->second.window->Swap();
    else glFlush();
}

void GLDevice::ReleaseTarget(GpuHandle handle)
{
    auto found = targets.find(handle);
    if (found == targets.end()) return;
    if (found->second.framebuffer) glDeleteFramebuffers(1, &found->second.framebuffer);
    if (found->second.renderbuffer) glDeleteRenderbuffers(1, &found->second.renderbuffer);
    ReleaseKeptFrame(found->second);
    targets.erase(found);
}

// Zeroed sizes make the next KeepFrame allocate afresh, and they make DrawKeptFrame refuse.
void GLDevice::ReleaseKeptFrame(Target &target)
{
    if (target.keptFramebuffer) glDeleteFramebuffers(1, &target.keptFramebuffer);
    if (target.keptRenderbuffer) glDeleteRenderbuffers(1, &target.keptRenderbuffer);
    target.keptFramebuffer = 0;
    target.keptRenderbuffer = 0;
    target.keptWidth = 0;
    target.keptHeight = 0;
}

void GLDevice::CopyArea(uint32_t from, uint32_t to, int32_t width, int32_t height)
{
    // No sRGB conversion and no scissor: the bytes as they are, the whole area.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Same size on both sides, so nothing scales and GL_NEAREST copies exactly. The origin (0,0)
    // is the bottom-left, which is the area below any strip. The read and draw bindings are left
    // on from and to, so callers rebind.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_FRAMEBUFFER_SRGB);
}

// Uses the size from the last BeginTarget, not the target's own, so it must follow BeginTarget for
// this handle. For example, a frame kept at 800x600 is reused at 800x600 and reallocated at any
// other size.
bool GLDevice::KeepFrame(GpuHandle handle)
{
    auto found = targets.find(handle);
    if (found == targets.end()) return false;
    Target &target = found->second;
    // The area is the bottom of the surface, below any strip.
    int32_t width = boundWidth;
    int32_t height = boundHeight;
    if (target.keptWidth != width || target.keptHeight != height)
    {
        ReleaseKeptFrame(target);
        glGenRenderbuffers(1, &target.keptRenderbuffer);
        glGenFramebuffers(1, &target.keptFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, target.keptRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, target.keptFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.keptRenderbuffer);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The target is rebound before the error check, so drawing goes on into the target even
        // when keeping fails.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        if (!NoError() || !complete)
        {
            ReleaseKeptFrame(target);
            return false;
        }
        target.keptWidth = width;
        target.keptHeight = height;
    }
    CopyArea(target.framebuffer, target.keptFramebuffer, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (NoError()) return true;
    // A copy that failed is discarded so that DrawKeptFrame cannot bring back a partial frame.
    ReleaseKeptFrame(target);
    return false;
}

bool GLDevice::DrawKeptFrame(GpuHandle handle)
{
    auto found = targets.find(handle);
    if (found == targets.end()) return false;
    Target &target = found->second;
    // A frame kept at another size is refused. For example, after a resize from 800x600 to
    // 1024x768 the caller must draw the frame in full.
    if (target.keptFramebuffer == 0 || target.keptWidth != boundWidth || target.keptHeight != boundHeight) return false;
    CopyArea(target.keptFramebuffer, target.framebuffer, boundWidth, boundHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    return NoError();
}

bool GLDevice::ReadPixels(GpuHandle handle, uint8_t *rgba)
{
    auto found = targets.find(handle);
    // Window targets have framebuffer 0 and are refused, so only offscreen targets can be read.
    if (found == targets.end() || found->second.framebuffer == 0) return false;
    const Target &target = found->second;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    // Reads the whole target at its recorded size, not the bound area. rgba must hold width times
    // height times 4 bytes.
    size_t rowBytes = size_t(target.width) * 4;
    for (int32_t row = 0; row < target.height; ++row)
    {
        // GL's rows run bottom-up, so output row 0 takes GL row height-1; the bytes come out top
        // row first.
        glReadPixels(0, target.height - 1 - row, target.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba + rowBytes * size_t(row));
    }
    return NoError();
}

GpuHandle GLDevice::CreateShader(uint32_t stage, const char *text, uint32_t length)
{
    // The driver's compiler allocates through new: without room its failure would end the program.
    if (length == 0 || length > 0x7FFFFFFF || !GraphicsMemoryFits()) return 0;
    // Any stage other than the vertex stage is compiled as a fragment shader. The length cap above
    // keeps the length within GLint.
    GLuint shader = glCreateShader(stage == kGpuVertexStage ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (shader == 0) return 0;
    const GLchar *source = text;
    GLint sourceLength = GLint(length);
    glShaderSource(shader, 1, &source, &sourceLength);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        // The log is cut at 1023 characters; the zero fill ends it.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        std::fprintf(stderr, "Shader does not compile: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void GLDevice::ReleaseShader(GpuHandle shader) { glDeleteShader(shader); }

GpuHandle GLDevice::LinkProgram(GpuHandle vertexShader, GpuHandle pixelShader, uint32_t)
{
    if (!GraphicsMemoryFits()) return 0;
    GLuint program = glCreateProgram();
    if (program == 0) return 0;
    glAttachShader(program, vertexShader);
    glAttachShader(program, pixelShader);
    glLinkProgram(program);
    // The shaders are detached after linking, so releasing them later frees them while the program
    // keeps what it linked.
    glDetachShader(program, vertexShader);
    glDetachShader(program, pixelShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        glDeleteProgram(program);
        return 0;
    }
    // GLSL 3.30 has no binding layouts: the constant block goes to binding 0, samplers to units.
    GLuint block = glGetUniformBlockIndex(program, "ParamStruct");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, 0);
    // The program is made current for the sampler assignments, and it stays current afterwards.
    glUseProgram(program);
    SetSampler(program, "vorl_curveTexture", 0);
    SetSampler(program, "vorl_bandTexture", 1);
    SetSampler(program, "colorTexture", 0);
    if (!NoError())
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void GLDevice::ReleaseProgram(GpuHandle program) { glDeleteProgram(program); }

GpuHandle GLDevice::CreateBuffer(uint32_t kind, uint64_t size)
{
    // The driver ends the program when it finds no memory: a buffer it has no room for is refused.
    if (size == 0 || size > 0x7FFFFFFF || !GraphicsMemoryFits(size + kGraphicsObjectMargin)) return 0;
    // Older errors are thrown away so that the check below judges this buffer's allocation alone.
    NoError();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // The copy-write binding point is used so that the array, element and uniform bindings of a
    // draw stay untouched.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // Constant buffers are allocated as stream buffers; every other kind is dynamic.
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size), nullptr, kind == kGpuConstantBuffer ? GL_STREAM_DRAW : GL_DYNAMIC_DRAW);
    if (!NoError())
    {
        glDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void *GLDevice::MapBuffer(GpuHandle buffer)
{
    // The size is the driver's: the device keeps no list that could grow when memory is short.
    if (buffer == 0 || !glIsBuffer(buffer)) return nullptr;
    NoError();
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    GLint64 size = 0;
    glGetBufferParameteri64v(GL_COPY_WRITE_BUFFER, GL_BUFFER_SIZE, &size);
    if (!NoError() || size <= 0) return nullptr;
    // Invalidation drops the old contents, so the caller must write all of the range it draws
    // from.
    void *memory = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(size),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    NoError();
    return memory;
}

void GLDevice::UnmapBuffer(GpuHandle buffer)
{
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    static_cast<void>(glUnmapBuffer(GL_COPY_WRITE_BUFFER));  // contents lost to a mode change only
}

void GLDevice::ReleaseBuffer(GpuHandle buffer) { glDeleteBuffers(1, &buffer); }

GpuHandle GLDevice::CreateLayout(uint32_t)
{
    if (!GraphicsMemoryFits(kGraphicsObjectMargin)) return 0;
    GLuint vertexArray = 0;
    // The kind is ignored. The attribute format is set on each BindDrawState, not here.
    glGenVertexArrays(1, &vertexArray);
    return vertexArray;
}

void GLDevice::ReleaseLayout(GpuHandle layout) { glDeleteVertexArrays(1, &layout); }

GpuHandle GLDevice::CreateBlendState(uint32_t kind)
{
    // The handle is the kind: a blend state takes no memory.
    if (kind != kGpuBlendOver && kind != kGpuBlendCoverage && kind != kGpuBlendCoveredColor) return 0;
    return kind;
}

void GLDevice::ReleaseBlendState(GpuHandle) {}

void GLDevice::BeginCoverageGroup()
{
    // The clear keeps to the scissor: only the alpha of the area being drawn becomes scratch.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // Only the alpha passes the mask, so within the scissor alpha becomes 0 and the colour stays.
    glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GLDevice::EndCoverageGroup()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // Puts the alpha of the scissored area back to BeginTarget's clear alpha, so coverage left as
    // scratch does not stay in the target.
    glClearColor(0.0F, 0.0F, 0.0F, boundClearAlpha);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

GpuHandle GLDevice::CreateTexture(uint32_t format, int32_t width, int32_t height, const void *texels)
{
    // Counts 16 bytes a texel, the size of the largest format, FLT4. For example, 256x256 asks for
    // 1 MiB plus the margin.
    if (width <= 0 || height <= 0 || width > kGpuMaxTextureSize || height > kGpuMaxTextureSize ||
        !GraphicsMemoryFits(size_t(width) * size_t(height) * 16 + kGraphicsObjectMargin))
        return 0;
    GLint internalFormat;
    GLenum pixelFormat;
    GLenum type;
    // Data textures are read exactly with the nearest texel; only pictures are filtered.
    GLint filter = GL_NEAREST;
    switch (format)
    {
    case 'FLT4': internalFormat = GL_RGBA32F; pixelFormat = GL_RGBA; type = GL_FLOAT; break;
    case 'HLF4': internalFormat = GL_RGBA16F; pixelFormat = GL_RGBA; type = GL_HALF_FLOAT; break;
    case '16U2': internalFormat = GL_RG16UI; pixelFormat = GL_RG_INTEGER; type = GL_UNSIGNED_SHORT; break;
    case kGpuTexturePicture:
        internalFormat = GL_SRGB8_ALPHA8;
        pixelFormat = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
        filter = GL_LINEAR;
        break;
    default: return 0;
    }
    NoError();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Creation uses unit 2, so the textures BindTextures left on units 0 and 1 stay bound.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, pixelFormat, type, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    if (!NoError())
    {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

void GLDevice::ReleaseTexture(GpuHandle texture) { glDeleteTextures(1, &texture); }

void GLDevice::BindDrawState(const GpuDrawState &state)
{
    glUseProgram(state.program);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, state.constantBuffer);
    glEnable(GL_BLEND);
    // Blend handles are their kind, so the kind is compared directly; any other value blends as
    // over. For example, coverage 0.25 then 0.6 leaves alpha 0.6. A covered colour with
    // destination alpha 0.6 then gives 0.6 source plus 0.4 destination, and alpha 0.
    const uint32_t blendKind = uint32_t(state.blendState);
    if (blendKind == kGpuBlendCoverage)
    {
        // The largest coverage into the alpha; the colour stays.
        glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
        glBlendFuncSeparate(GL_ZERO, GL_ONE, GL_ONE, GL_ONE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    }
    else if (blendKind == kGpuBlendCoveredColor)
    {
        // The colour at the coverage the alpha holds, taken once: the alpha drops to 0.
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ZERO, GL_ZERO);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    else
    {
        // Colour over the destination; the destination alpha stays.
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // The vertex array is bound first because it records the element buffer binding.
    // glVertexAttribPointer takes the array buffer bound at the time of the call.
    glBindVertexArray(state.layout);
    glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indexBuffer);
    GLsizei stride = GLsizei(state.stride);
    // All six locations are disabled first so arrays enabled by the last layout do not linger.
    for (GLuint location = 0; location < 6; ++location) glDisableVertexAttribArray(location);
    if (state.layoutKind == kGpuLayoutVorl)
    {
        for (GLuint location = 0; location < 6; ++location) glEnableVertexAttribArray(location);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(16));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(32));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(48));
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(64));
        // Two unsigned integers at byte 24, passed to the shader unconverted. The attributes reach
        // byte 68, so the stride must be at least that.
        glVertexAttribIPointer(5, 2, GL_UNSIGNED_INT, stride, Offset(24));
    }
    else
    {
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(8));
        if (state.layoutKind == kGpuLayoutTexture)
        {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(24));
        }
    }
    // Any format other than kGpuIndex32 is taken as 16-bit.
    indexSize = state.indexFormat == kGpuIndex32 ? 4 : 2;
}

void GLDevice::BindTextures(int32_t count, const GpuHandle *textures)
{
    // At most two textures, on units 0 and 1, to match the samplers LinkProgram assigned. Unit 0
    // is left active.
    for (int32_t i = 0; i < count && i < 2; ++i)
    {
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GLDevice::DrawIndexed(uint32_t indexCount, uint32_t firstIndex, int32_t baseVertex)
{
    GLenum type = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // firstIndex becomes a byte offset; for example, 30 16-bit indices start at byte 60.
    // baseVertex is added to every index read.
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(indexCount), type, Offset(uintptr_t(firstIndex) * indexSize),
                             baseVertex);
}

}  // namespace oq
