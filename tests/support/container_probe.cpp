// ffprobe's and ffmpeg's findings, read from their output.
#include "tests/support/container_probe.h"

#include <cstdlib>
#include <sstream>

#include "tests/support/run_command.h"

namespace testing_support {
namespace {

// Runs ffprobe and ffmpeg through RunCommand and turns the text they print into plain structs or a
// success flag. Each command runs under timeout, so a tool that hangs ends with a nonzero exit
// code. ProbeContainer and PacketTimes drop the output of a failed run, while DecodeWithFfmpeg
// counts what was printed and hands the exit code to its caller.
std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

}  // namespace

ContainerFacts ProbeContainer(const std::string& path) {
  ContainerFacts facts;
  const CommandResult r = RunCommand(
      "timeout 60 ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,nb_read_frames,sample_aspect_ratio:format=duration:"
      "stream_side_data=displaymatrix -of default=noprint_wrappers=1 " +
      Quoted(path));
  // Kept before the exit check, so that a failed run still tells its reason.
  facts.errors = r.err;
  if (r.exitCode != 0) return facts;
  std::istringstream lines(r.out);
  bool inMatrix = false;
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    // The matrix rows follow their key without an equals sign, so this test comes before the skip
    // below. For "00000001: 0 -65536 0" the nine-character label is cut off and d is -65536, which
    // sets turnedOver.
    if (inMatrix && line.rfind("00000001:", 0) == 0) {
      // The second row of the matrix: a negative vertical scale turns the picture over.
      std::istringstream row(line.substr(9));
      long a = 0, d = 0;
      row >> a >> d;
      facts.turnedOver = d < 0;
      continue;
    }
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    inMatrix = key == "displaymatrix";
    if (key == "codec_name") facts.codec = value;
    if (key == "width") facts.width = std::atoi(value.c_str());
    if (key == "height") facts.height = std::atoi(value.c_str());
    if (key == "sample_aspect_ratio") facts.sampleAspect = value;
    if (key == "nb_read_frames") facts.frames = std::atoi(value.c_str());
    if (key == "duration") facts.duration = std::atof(value.c_str());
  }
  // A file without a video stream can still give a duration and exit code 0, so the codec name
  // decides.
  facts.read = !facts.codec.empty();
  return facts;
}

std::vector<PacketFact> PacketTimes(const std::string& path) {
  const CommandResult r = RunCommand(
      "timeout 60 ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,flags "
      "-of csv=print_section=0 " +
      Quoted(path));
  std::vector<PacketFact> packets;
  if (r.exitCode != 0) return packets;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    // A line such as "0.040000,K__" becomes time 0.04 with key set.
    packets.push_back({std::atof(line.substr(0, comma).c_str()), line[comma + 1] == 'K'});
  }
  return packets;
}

FullDecode DecodeWithFfmpeg(const std::string& path) {
  FullDecode decode;
  // framemd5 writes one line per decoded picture; passthrough keeps ffmpeg from adding or
  // dropping pictures to make a steady rate.
  const CommandResult r = RunCommand("timeout 60 ffmpeg -nostdin -v error -i " + Quoted(path) +
                                     " -map 0:v:0 -fps_mode passthrough -f framemd5 -");
  decode.exitCode = r.exitCode;
  decode.errors = r.err;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // framemd5 starts its header lines with #, so those are not counted as pictures.
    if (!line.empty() && line[0] != '#') ++decode.frames;
  }
  return decode;
}

bool FirstPictureAsJpeg(const std::string& path, const std::string& jpeg) {
  const CommandResult r = RunCommand("timeout 60 ffmpeg -nostdin -v error -y -i " + Quoted(path) +
                                     " -frames:v 1 -q:v 2 " + Quoted(jpeg));
  return r.exitCode == 0;
}

}  // namespace testing_support
