// Drag and drop between the windows of the suite: the calls a drag source makes, and those a drop target reads the data with.
#pragma once

#include "platform/user/user.h"

#include <cstddef>

class TCPhoneNumber;

/*
 * One drag at a time for every program of the session:
 *
 *   source: mouse down --> HAULIXBEGIN(owner, source, number, move allowed)
 *           mouse moves -> HAULIXMOVE()          (cursor and mode follow Ctrl)
 *           Ctrl down/up -> HAULIXCTRLKEY()
 *           mouse up ----> HAULIXEND(point, message name, &mode)
 *                               |
 *                               | SendMessage(name, screen x, screen y) to the window
 *                               v under the point, then its parent, then its first child
 *   target: handler of the registered name --> DROP() / DROPOLD() --> answers 1 to take it
 */

// What the source learns at the end of a drag.
enum TEHaulixMode {
  haulixNothing = 0,  // nothing dropped
  haulixCopied = 1,   // copied (or added)
  haulixMoved = 2,
};

// Starts dragging a copy of the number; answers 1. A null number beeps and
// still starts the drag, but targets then get no number from DROP.
int HAULIXBEGIN(HWND owner, HWND source, const TCPhoneNumber* number, int moveAllowed);
// Starts dragging a copy of a block of bytes; answers 1 when the block was
// stored, 0 when it could not be (no memory, or no bytes for a length).
int HAULIXBEGINOLD(HWND owner, HWND source, const void* bytes, WORD length, int moveAllowed);
// On every mouse move while the button is down.
void HAULIXMOVE();
// When Ctrl goes down or up during a drag.
void HAULIXCTRLKEY();
// Ends the drag at a point in the source window's client coordinates and
// offers the drop under the registered message name; mode (may be null)
// gets the outcome. Nothing is dropped without a move since the begin, nor
// inside the owner window's rectangle (its edges included).
void HAULIXEND(POINT point, LPCSTR messageName, TEHaulixMode* mode);

// Target side, inside the handler of the drop message. The dragged number,
// or null for a drag of bytes or of no number.
TCPhoneNumber* DROP();
int DROPISOLDFORMAT();
// The length of the dragged block; with a buffer, copies at most size bytes
// of it first. -1 when a buffer is given and the drag carries no block.
int DROPOLD(void* buffer, std::size_t size);
