#pragma once

// The sizes a dynamics page works out for its space, handed to the columns
// that follow them: graph height, bar height and the width of one bar column.
struct DynSize {
    double g = 200;
    double b = 160;
    double col = 60;
    friend bool operator==(const DynSize&, const DynSize&) = default;
};
