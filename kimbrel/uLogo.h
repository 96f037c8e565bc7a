// The logo that fades in and out with its music before the menu.
#pragma once

void LogoSetUp();   // load procedure: alpha 0, logo picture, fade timer running
void LogoStep();    // the logo-fade timer's procedure
void LogoDraw();    // draw dispatch, state "logo"
void LogoReset();   // back to the state at program start (tests)
