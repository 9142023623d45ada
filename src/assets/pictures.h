#pragma once
// The twelve built-in pictures, as XPM text arrays (one generated file each, written
// by tools/art). Turn one into a surface with makePicture (assets/picture.h).

namespace kulibrix::xpm {

extern const char* const TitlePicture[];
extern const char* const MenuBackground[];
extern const char* const MenuHighlightSheet[];
extern const char* const CreditsPicture[];
extern const char* const PlayBackground[];
extern const char* const TileSheet[];
extern const char* const PlayerSheet[];
extern const char* const ClockIcon[];
extern const char* const DigitSheet[];
extern const char* const TimeUpBanner[];
extern const char* const LevelDoneBanner[];
extern const char* const GameFinishedBanner[];

}  // namespace kulibrix::xpm
