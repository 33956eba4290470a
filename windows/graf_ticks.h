#pragma once
// Where a chart's axes put their marks: price ticks at round steps the
// instrument's decimals can write, and time labels thinned so that no two
// overlap, whatever the window's size.

// The step between an axis' ticks: 1, 2 or 5 times a power of ten, never
// finer than the smallest value the decimals write (0.01 for 2), and the
// smallest such step that puts at most maxTicks steps into the span.
double RoundTickStep(double span, int maxTicks, int decimals);

// The lowest and highest tick around the values low..high: multiples of the
// step, at least one step apart.
struct TTickRange {
    double Low, High;
};
TTickRange RoundTickRange(double low, double high, double step);

// Every how many bars a time label is written, so that labels of the given
// width in pixels keep the gap between them when a bar takes pixelsPerBar.
int LabelStride(double pixelsPerBar, int labelWidth, int gap = 8);
