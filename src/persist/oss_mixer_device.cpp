// The real mixer device. The request numbers follow the usual Linux ioctl encoding:
// the master volume is mixer channel 0 of the 'M' group, passing one 32-bit int.
#include "persist/oss_mixer.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kulibrix::oss {

namespace {
constexpr char MixerGroup = 'M';
constexpr int MasterVolumeChannel = 0;
constexpr unsigned long ReadVolumeRequest = _IOR(MixerGroup, MasterVolumeChannel, int);
constexpr unsigned long WriteVolumeRequest = _IOWR(MixerGroup, MasterVolumeChannel, int);
}  // namespace

int openMixer() { return open("/dev/mixer", O_RDWR); }

int readMasterVolume(int mixer, std::int32_t* word) { return ioctl(mixer, ReadVolumeRequest, word); }

int writeMasterVolume(int mixer, std::int32_t* word) { return ioctl(mixer, WriteVolumeRequest, word); }

void closeMixer(int mixer) { close(mixer); }

}  // namespace kulibrix::oss
