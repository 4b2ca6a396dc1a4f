// The steps in which the amplifier stores what the user types or drags. A
// value is moved onto its step the moment it is entered, so that what the
// page shows, what is sent, what a profile file keeps and what the
// amplifier reports back are one value. Halves go away from zero.
#pragma once

namespace model {

// The Q of an EQ band within 0.5..9, in the tenths the band command carries
// (thousandths with the model's three-decimal EQ precision): 1.25 is 1.3.
// Every Q the program chooses, shows or prints is this one
// (formatQText).
float deviceQ(double q);
// A Q on that grid without the limits, to tell whether a value lies within
// them as the amplifier would keep it; a value that is no number stays one.
double qOnDeviceGrid(double q);
// One step of the Q edit's up and down keys from q, on the device's grid:
// a tenth, or 0.05 with three-decimal precision.
float stepQ(float q, bool up);
// A trim in tenths of a dB on the device's grid: whole dB unless the model
// takes fractional trims (tenths, halves when it aligns trims to 5).
int deviceTrimTenths(double tenths);
// A delay in ms for a number typed in a delay unit: centimetres and inches
// go to the nearest whole unit, every delay is limited to 0..max and kept
// in the thousandths of a ms that the delay command carries.
float typedDelay(int unit, double value);
// A delay in ms in the thousandths the delay command carries.
float deviceDelay(float ms);

}  // namespace model
