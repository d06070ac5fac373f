#pragma once

#include "controls/FaderGeometry.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <optional>

// The fader layout as numbers beside the harness's pictures. With
// DORVEL_LAYOUT_METRICS exactly "1", every fader view reports its geometry
// under "<console model>:<meter strip>" (the last report of a key wins), and
// each screenshot of the harness and the audits is followed by
// "<shot>.geometry.json" holding every geometry reported so far in the
// process. Otherwise both calls do nothing; faders call `record` in every
// run, so the switched-off path only tests the flag. GUI thread only.
namespace FaderGeometryAudit {

// The switch, read from the environment on first use and then kept.
bool enabled();
// The rule the switch follows: the value is present and exactly "1".
bool switchedOn(const std::optional<QByteArray>& value);

// Keeps `geo` under model + ":" + strip; nothing without a strip.
void record(const QString& model, const std::optional<QString>& strip, const FaderGeo& geo);
// Writes every kept geometry to <directory>/<name>.geometry.json, replacing
// that file; nothing when none was kept. Errors are dropped.
void write(const QString& directory, const QString& name);

// One process-wide store is behind the calls above; tests make their own.
class Store {
public:
    explicit Store(bool enabled) : enabled_(enabled) {}
    bool enabled() const { return enabled_; }
    void record(const QString& model, const std::optional<QString>& strip, const FaderGeo& geo);
    void write(const QString& directory, const QString& name) const;
    // The file's content: sorted keys at both levels, one member a line,
    // whole numbers without a fraction and every "/" escaped as "\/".
    QByteArray json() const;
    bool empty() const { return values_.empty(); }

private:
    bool enabled_;
    std::map<QString, QHash<QString, double>> values_;
};

Store& shared();

} // namespace FaderGeometryAudit
