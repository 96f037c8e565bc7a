# The game's sources: levels, hero, bots, weapons, rules and HUD.
set(KIMBREL_GAME_SOURCES MyBigTypotniaPatamyChtoYaLentay.cpp uLevel.cpp uGame.cpp MegaAI.cpp
    uFaer.cpp Digest.cpp Motion.cpp)
