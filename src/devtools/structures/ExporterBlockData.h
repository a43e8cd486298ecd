#pragma once

#include "core/math/Vector3String.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "generation/villages/StructureTemplate.h"
#include "generation/villages/VillageGenerator.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vm {
class EventManager;
class TileEntityManager;
class World;
namespace gen {
class NoiseGenManager;
}
}  // namespace vm

namespace vm::devtools {

/// The structures panel of a world scene. It builds one structure template (house, field, well or
/// garden house) or a whole village layout into the running world at a typed position, exports a
/// box of the world's cells as the text of a template, and writes the village houses out to files
/// and reads them back. Main thread.
class ExporterBlockData final : public engine::Component {
  public:
    struct Services {
        World* world = nullptr;
        gen::VillageGenerator* villages = nullptr;
        const gen::NoiseGenManager* noise = nullptr;
        TileEntityManager* tiles = nullptr;
    };
    static constexpr const char* kExportFile = "ExportedBlocks.txt";

    /// `assets` holds the built houses; exports and houses go to `outputFolder`, and a file there that
    /// this panel has not written is kept unless `overwrite`.
    ExporterBlockData(Services services, const std::filesystem::path& assets,
                      std::filesystem::path outputFolder, bool overwrite = false);
    ~ExporterBlockData() override;

    bool LinkToPlayerPos = true;
    bool BuildBlocks = true;
    bool SaveBlocks = true;
    Vector3String _startPos{"0", "0", "0"};
    Vector3String _offsetPos{"0", "0", "0"};

    bool InProcess() const { return _inProcess; }
    bool Cancel() const { return _cancel; }
    int Index() const { return _index; }
    /// The index field's text: a whole number is taken, anything else is logged and leaves it.
    void SetIndexText(const std::string& text);

    /// The registry is built: from now on the start follows the player.
    void SetRef(EventManager& events);
    void OnPlayerWorldPosChange(Vector3i position);

    void TryBuildHouse();
    void TryBuildField();
    void TryBuildWell();
    void TryBuildGardenHouse();
    void TryBuildVillage();
    void TryExportData();
    /// "Some wrong data was set. Tap to refresh!": back to the normal panel.
    void Refresh();
    /// The village houses written to "HouseGenerator_<n>.data" files in the output folder, and read back.
    bool SaveHouses();
    bool LoadHouses();

    /// The export of the box from `s` (inclusive) to `e` (exclusive).
    static std::string ExportText(const World& world, Vector3i s, Vector3i e);
    bool ExportData(Vector3i s, Vector3i e);
    std::filesystem::path OutputPath() const { return _output / kExportFile; }

    static std::string GetString(float value);
    static Vector3String Vector3ToString(Vector3i position);
    static std::optional<Vector3i> StringToVector3i(const Vector3String& texts);

  private:
    void TryBuild(const gen::BaseGenerator& generator, const char* text, bool information);
    Services _s;
    std::filesystem::path _output;
    bool _overwrite;
    bool _wroteExport = false;
    bool _inProcess = false;
    bool _cancel = false;
    int _index = 0;
    std::unique_ptr<gen::HouseGenerator> _houseGenerator;
    gen::FieldGenerator _fieldGenerator;
    gen::WellGenerator _wellGenerator;
    gen::GardenHouseGenerator _gardenHouseGenerator;
    engine::Connection _moved;
};

}  // namespace vm::devtools
