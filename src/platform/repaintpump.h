#pragma once

// Lets windows repaint (a progress bar, say) while a long write runs on the
// GUI thread, without admitting user input, timers or socket events: inside
// an open transaction nothing else may write on the connection.
void PumpRepaints();
