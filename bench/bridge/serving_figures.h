// The figures of one run of a side that turns 4 cameras' MPEG-4 into MJPEG for 16 viewers.
#pragma once

namespace bench {

struct ServingFigures {
  double seconds = 0;             // the measured time
  long pictures = 0;              // camera pictures decoded and encoded in it
  long delivered = 0;             // pictures handed to viewers in it
  double cpuMsPerPicture = 0;     // processor time per camera picture
  double cpuMsPerDelivered = 0;   // processor time per picture handed to a viewer
  double cpuPercent = 0;          // of one processor
  double perViewerPerSecond = 0;  // pictures per second per viewer, mean
  double slowestViewerPerSecond = 0;
  double bytesPerPicture = 0;  // JPEG bytes per picture
  double residentKb = 0;       // with the viewers (summed over processes)
  double proportionalKb = 0;   // the same as PSS: shared pages counted once in the sum
  double peakKb = 0;           // VmHWM, summed over processes
};

}  // namespace bench
