// ScenePass.h: the display's scene pass: the cameras fitted to the frame, the arena and the draw list
// drawn into it. It needs the match world's cameras and models, so it is built with the match world:
// only the match world and the layers above it call these (the display reaches FitSceneView and
// DrawViewWindow through DisplayHooks).
#pragma once

class Camera;

// The main camera refitted to the frame and the options file's screen size applied again; the screen size.
int FitSceneView();
// Fits the cameras to the frame and to the HUD's shot-camera window, as far as cameras can take it.
void SetupCameraViewports();

// The queued scene drawn into the frame on the current output path (called by the viewing camera).
void DrawScene();
// The end of a DirectDraw frame: the viewing camera's window surface drawn over the frame; false when
// the viewing camera has none.
bool DrawViewWindow();
// The software scene pass into the current FrameBuffer.
void RenderScene();
// The DirectDraw paths' scene pass: the drawing surface locked, RenderScene, unlocked.
void DDPaintScene();

// The arena pass, before the camera's draw list: object 10, its first components lit once per relight
// request; the others drawn as the camera draws its entries, with light 1 or 2 by the side of the
// arena their centre lies on.
void DrawDrome();
