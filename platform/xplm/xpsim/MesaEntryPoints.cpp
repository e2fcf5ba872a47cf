// The GL and OSMesa entry points of the simulated X-Plane, forwarding to Mesa loaded on first use.
// Linking Mesa directly makes every process that links xpsim (each test, every xpsim run) load and
// relocate LLVM at start, a tenth of a second or more each, though most of them never draw. Until
// a context is made no GL call can do anything (Mesa has no current context then either), so the
// GL functions stay no-ops until the first OSMesa call loads the library.

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define XPSIM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XPSIM_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef XPSIM_ADDRESS_SANITIZER
// Up to LLVM 16 the sanitizer's __tls_get_addr interceptor can take a dynamic TLS block of a loaded
// library (Mesa's, LLVM's) for one with an old glibc's header, now and then, by its address alone;
// LeakSanitizer's exit check then crashes on it. Without the interceptor such blocks are not
// searched for pointers, which can add a leak report but never hide one.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace {

std::atomic<void*> mesaLibrary{nullptr};

void* loadMesa() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libOSMesa.so.8", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "[ERROR] xpsim cannot load Mesa's offscreen GL (libOSMesa.so.8): %s\n",
                         dlerror());
            std::abort();
        }
        mesaLibrary.store(library, std::memory_order_release);
    });
    return mesaLibrary.load(std::memory_order_acquire);
}

template <class Function> Function mesaFunction(const char* name) {
    void* symbol = dlsym(loadMesa(), name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "[ERROR] libOSMesa.so.8 has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

bool mesaLoaded() {
    return mesaLibrary.load(std::memory_order_acquire) != nullptr;
}

} // namespace

// OSMesa's own functions load the library.
#define TOVENAL_MESA_ENTRY(ret, name, params, args)                                                          \
    extern "C" ret name params {                                                                             \
        static const auto real = mesaFunction<ret(*) params>(#name);                                         \
        return real args;                                                                                    \
    }

// GL calls before any context do nothing, as in Mesa without a current context.
#define TOVENAL_GL_ENTRY(ret, name, params, args)                                                            \
    extern "C" ret name params {                                                                             \
        if (!mesaLoaded()) {                                                                                 \
            return ret();                                                                                    \
        }                                                                                                    \
        static const auto real = mesaFunction<ret(*) params>(#name);                                         \
        return real args;                                                                                    \
    }

TOVENAL_MESA_ENTRY(OSMesaContext, OSMesaCreateContextExt,
                   (GLenum format, GLint depthBits, GLint stencilBits, GLint accumBits,
                    OSMesaContext sharelist),
                   (format, depthBits, stencilBits, accumBits, sharelist))
TOVENAL_MESA_ENTRY(void, OSMesaDestroyContext, (OSMesaContext ctx), (ctx))
TOVENAL_MESA_ENTRY(GLboolean, OSMesaMakeCurrent,
                   (OSMesaContext ctx, void* buffer, GLenum type, GLsizei width, GLsizei height),
                   (ctx, buffer, type, width, height))
TOVENAL_GL_ENTRY(void, glActiveTexture, (GLenum texture), (texture))
TOVENAL_GL_ENTRY(void, glAlphaFunc, (GLenum func, GLclampf ref), (func, ref))
TOVENAL_GL_ENTRY(void, glBegin, (GLenum mode), (mode))
TOVENAL_GL_ENTRY(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
TOVENAL_GL_ENTRY(void, glBitmap,
                 (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                  const GLubyte* bitmap),
                 (width, height, xorig, yorig, xmove, ymove, bitmap))
TOVENAL_GL_ENTRY(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
TOVENAL_GL_ENTRY(void, glClear, (GLbitfield mask), (mask))
TOVENAL_GL_ENTRY(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),
                 (red, green, blue, alpha))
TOVENAL_GL_ENTRY(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
                 (red, green, blue, alpha))
TOVENAL_GL_ENTRY(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* ptr),
                 (size, type, stride, ptr))
TOVENAL_GL_ENTRY(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
TOVENAL_GL_ENTRY(void, glDepthMask, (GLboolean flag), (flag))
TOVENAL_GL_ENTRY(void, glDisable, (GLenum cap), (cap))
TOVENAL_GL_ENTRY(void, glDisableClientState, (GLenum cap), (cap))
TOVENAL_GL_ENTRY(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),
                 (mode, count, type, indices))
TOVENAL_GL_ENTRY(void, glEnable, (GLenum cap), (cap))
TOVENAL_GL_ENTRY(void, glEnableClientState, (GLenum cap), (cap))
TOVENAL_GL_ENTRY(void, glEnd, (void), ())
TOVENAL_GL_ENTRY(void, glFinish, (void), ())
TOVENAL_GL_ENTRY(void, glGetTexImage,
                 (GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels),
                 (target, level, format, type, pixels))
TOVENAL_GL_ENTRY(void, glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint* params),
                 (target, level, pname, params))
TOVENAL_GL_ENTRY(GLboolean, glIsTexture, (GLuint texture), (texture))
TOVENAL_GL_ENTRY(void, glLineWidth, (GLfloat width), (width))
TOVENAL_GL_ENTRY(void, glLoadMatrixf, (const GLfloat* m), (m))
TOVENAL_GL_ENTRY(void, glMatrixMode, (GLenum mode), (mode))
TOVENAL_GL_ENTRY(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
TOVENAL_GL_ENTRY(void, glPopAttrib, (void), ())
TOVENAL_GL_ENTRY(void, glPopClientAttrib, (void), ())
TOVENAL_GL_ENTRY(void, glPopMatrix, (void), ())
TOVENAL_GL_ENTRY(void, glPushAttrib, (GLbitfield mask), (mask))
TOVENAL_GL_ENTRY(void, glPushClientAttrib, (GLbitfield mask), (mask))
TOVENAL_GL_ENTRY(void, glPushMatrix, (void), ())
TOVENAL_GL_ENTRY(void, glRasterPos2i, (GLint x, GLint y), (x, y))
TOVENAL_GL_ENTRY(void, glRecti, (GLint x1, GLint y1, GLint x2, GLint y2), (x1, y1, x2, y2))
TOVENAL_GL_ENTRY(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
TOVENAL_GL_ENTRY(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
TOVENAL_GL_ENTRY(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* ptr),
                 (size, type, stride, ptr))
TOVENAL_GL_ENTRY(void, glTexImage2D,
                 (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels),
                 (target, level, internalFormat, width, height, border, format, type, pixels))
TOVENAL_GL_ENTRY(void, glTexSubImage2D,
                 (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                  GLenum format, GLenum type, const GLvoid* pixels),
                 (target, level, xoffset, yoffset, width, height, format, type, pixels))
TOVENAL_GL_ENTRY(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
TOVENAL_GL_ENTRY(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
TOVENAL_GL_ENTRY(void, glVertex2i, (GLint x, GLint y), (x, y))
TOVENAL_GL_ENTRY(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* ptr),
                 (size, type, stride, ptr))
TOVENAL_GL_ENTRY(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
