// ImgWindow's renderer: ImGui's draw lists with fixed-function GL, in X-Plane's window coordinates.
#include "plugin/ui/ImgWindow.h"

#include "XPLMGraphics.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// ImGui's vertex layout: position, texture coordinates, colour.
static_assert(sizeof(ImDrawVert) == 20, "ImGui vertices are 20 bytes");
// glDrawElements below is told GL_UNSIGNED_SHORT, so this check keeps the index type and the draw
// call in agreement.
static_assert(sizeof(ImDrawIdx) == 2, "ImGui indices are 16 bits");

// Applied once per frame and again at each ImGui reset marker. Culling is off because the y flip
// in the projection reverses triangle winding. The scissor test is on so that each command's
// ApplyScissor clips it.
void applyRenderState() {
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

// Each command counts its 16-bit indices from its own VtxOffset, so no window runs out of them.
void pointAtVertices(const ImDrawList* list, unsigned int vertexOffset) {
    // The array pointers are set again for every command, starting at its VtxOffset, because its
    // indices count from there.
    const auto* vertices = reinterpret_cast<const unsigned char*>(list->VtxBuffer.Data + vertexOffset);
    glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, pos));
    glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, uv));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, col));
}

} // namespace

// The matrices are read on each render, so boxelToPixel in ApplyScissor converts with the current
// viewport.
void ImgWindow::ReadViewMatrices() {
    FindDataRefs();
    view.read(modelviewRef, projectionRef, viewportRef);
}

void ImgWindow::ApplyScissor(const ImVec4& clip) const {
    // ImGui's window-local corners to boxels, then to window pixels.
    const int x1 = static_cast<int>(static_cast<float>(left) + clip.x);
    // ImGui's y grows downwards and boxels grow upwards, hence top minus y. For example, with top
    // 600 and a clip of y 10 to 110, y1 is 590 and y2 is 490, and after conversion pixelY2 becomes
    // the scissor's lower edge.
    const int y1 = static_cast<int>(static_cast<float>(top) - clip.y);
    const int x2 = static_cast<int>(static_cast<float>(left) + clip.z);
    const int y2 = static_cast<int>(static_cast<float>(top) - clip.w);
    int pixelX1 = 0;
    int pixelY1 = 0;
    int pixelX2 = 0;
    int pixelY2 = 0;
    view.boxelToPixel(x1, y1, pixelX1, pixelY1);
    view.boxelToPixel(x2, y2, pixelX2, pixelY2);
    // The width and height are clamped at zero, so an empty or inverted clip draws nothing.
    glScissor(pixelX1, pixelY2, std::max(pixelX2 - pixelX1, 0), std::max(pixelY1 - pixelY2, 0));
}

void ImgWindow::DrawCommandList(const ImDrawList* list) {
    for (const ImDrawCmd& command : list->CmdBuffer) {
        // XPLMSetGraphicsState's arguments mean: fog off, one texture unit, lighting off, alpha
        // testing on, blending on, depth test and depth writes off.
        if (command.UserCallback == ImDrawCallback_ResetRenderState) {
            // A marker asking for the renderer's state again, not a function to call.
            XPLMSetGraphicsState(0, 1, 0, 1, 1, 0, 0);
            applyRenderState();
        } else if (command.UserCallback != nullptr) {
            command.UserCallback(list, &command);
        } else if (command.ElemCount > 0) {
            // The texture id carries X-Plane's texture number as a pointer value.
            XPLMBindTexture2d(static_cast<int>(reinterpret_cast<intptr_t>(command.TextureId)), 0);
            ApplyScissor(command.ClipRect);
            pointAtVertices(list, command.VtxOffset);
            // The command's indices start at IdxOffset within the list's shared index buffer.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), GL_UNSIGNED_SHORT,
                           list->IdxBuffer.Data + command.IdxOffset);
        }
    }
}

void ImgWindow::RenderDrawData(ImDrawData* drawData) {
    if (drawData == nullptr) {
        return;
    }
    // This scales the clip rectangles by the framebuffer scale before ApplyScissor reads them.
    drawData->ScaleClipRects(ImGui::GetIO().DisplayFramebufferScale);
    ReadViewMatrices();
    XPLMSetGraphicsState(0, 1, 0, 1, 1, 0, 0);
    // X-Plane's client and enable state are pushed here and popped in reverse order at the end, so
    // the host's drawing is left as it was.
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    applyRenderState();
    // ImGui's window-local coordinates (origin top-left, y down) become X-Plane boxels.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // The vertex is translated first and then flipped: (x, y) becomes (x + left, top - y). For
    // example, with left 100 and top 600, the vertex (10, 20) lands at boxel (110, 580).
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(static_cast<GLfloat>(left), static_cast<GLfloat>(-top), 0.0f);
    for (int i = 0; i < drawData->CmdListsCount; ++i) {
        DrawCommandList(drawData->CmdLists[i]);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Client arrays are turned off and the texture is unbound through XPLMBindTexture2d, so
    // X-Plane's record of the bound texture matches GL.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    XPLMBindTexture2d(0, 0);
    glPopAttrib();
    glPopClientAttrib();
}
