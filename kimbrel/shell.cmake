# The shell's sources: the program, its states and timers, the assets, the logo and the menus.
set(KIMBREL_SHELL_SOURCES Kimbrel.cpp uLoad.cpp uLogo.cpp uMenu.cpp PodMenu.cpp)
