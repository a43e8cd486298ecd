/*
 * Turns an XML description into a graph of noise modules and evaluates the one its chain element
 * names. FromString parses the text, then passes each named and typed module element to Build,
 * which reads the attributes through a Builder and returns the finished module. The map of modules
 * built so far is shared by all these steps: it is how a later element finds an earlier one, so a
 * definition must come before its use. Bad input is reported by exceptions, and the chain is
 * returned only once its source has been found.
 */
#include "generation/noise/XmlChain.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "generation/noise/Combiners.h"
#include "generation/noise/Fractal.h"
#include "generation/noise/SimpleModules.h"

namespace vm::gen::Quarnwick::Velmoral {

namespace {

// Numbers are read the same whatever the device's locale: a point as the decimal separator, commas as
// thousands separators, a sign and an exponent allowed, white space around.
std::optional<double> ParseNumber(std::string text) {
    // Commas are dropped wherever they stand, so "1,234.5" reads as 1234.5 and "1,2" as 12. Text
    // of nothing but commas and white space is no number.
    std::erase(text, ',');
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::nullopt;
    const auto end = text.find_last_not_of(" \t\r\n");
    text = text.substr(begin, end - begin + 1);
    // std::from_chars takes a minus sign but neither a leading plus nor leading white space, so
    // both are removed first.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "3x" parses as 3 but stops before the x and is refused. A
    // value too large for a double is refused through ec.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Reads an attribute the caller has already found to be present. An empty value does not count as
// absent here: it fails to parse and throws.
double RequireNumber(const pugi::xml_attribute& a) {
    auto v = ParseNumber(a.value());
    if (!v) throw std::invalid_argument(std::string("Input string was not in a correct format: ") + a.name());
    return *v;
}

// A whole number within the int range, as a count of octaves must be; anything else is a format error.
int32_t RequireInteger(const pugi::xml_attribute& a) {
    const double v = RequireNumber(a);
    // The range test comes before the cast, since converting an out-of-range double to an integer
    // is undefined. "8.0" passes as 8 and "2.5" throws. NaN fails the first comparison, because it
    // differs even from itself, and infinity fails the range.
    if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
        throw std::invalid_argument(std::string("Input string was not in a correct format: ") + a.name());
    return static_cast<int32_t>(v);
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Reads the attributes of one module element against the modules built so far. It holds only
// references, so it must not outlive the map and node given to Build.
struct Builder {
    std::map<std::string, ModulePtr>& modules;
    const pugi::xml_node& node;

    // A missing attribute reads as an empty string, since pugixml returns null objects rather than
    // failing; callers that care must ask Has first.
    std::string Attr(const char* name) const { return node.attribute(name).value(); }
    // An attribute that is present but empty counts as absent here, unlike in the places that test
    // node.attribute directly.
    bool Has(const char* name) const { return node.attribute(name) && node.attribute(name).value()[0] != 0; }

    // A value attribute: an earlier module of that name, else a number, else the given error.
    std::optional<ModulePtr> Value(const char* name, const std::string& error) const {
        // Nullopt means only that the attribute is absent or empty, which lets the caller keep a
        // default; text that cannot be resolved throws instead.
        if (!Has(name)) return std::nullopt;
        const std::string text = Attr(name);
        // Names win over numbers: if a module is called "1", the text "1" means that module and
        // not the constant. The handle is shared and not cloned, so several users of one name
        // evaluate the same instance, which is what lets a cache module serve them all.
        if (auto it = modules.find(text); it != modules.end()) return it->second;
        if (auto v = ParseNumber(text)) return std::make_shared<ImplicitConstant>(*v);
        throw std::logic_error(error);
    }
    // The source is the one input without a default. Has is checked first, so Value either returns
    // a module or throws, and the dereference always finds something.
    ModulePtr Source() const {
        if (!Has("source")) throw std::logic_error("Missing source");
        return *Value("source", "Invalid source value");
    }
};

// Picks the module by its type, which must match in exact lower case, unlike the kinds named
// inside combiner and fractal elements. Attributes left out keep the defaults of the module's
// constructor unless the branch supplies its own. The new module is returned without being entered
// in the map; the caller does that.
ModulePtr Build(std::map<std::string, ModulePtr>& modules, const pugi::xml_node& node,
                const std::string& type) {
    Builder b{modules, node};
    if (type == "auto_correct") {
        const ModulePtr source = b.Source();
        std::optional<double> low, high;
        // Both bounds must be plain numbers; a module name is refused here. The condition assigns
        // and tests at once, so low is filled exactly when the attribute is present and parses,
        // and the range starts as -1 to 1 for whichever bound is absent.
        if (b.Has("low") && !(low = ParseNumber(b.Attr("low")))) throw std::logic_error("Invalid low value");
        if (b.Has("high") && !(high = ParseNumber(b.Attr("high"))))
            throw std::logic_error("Invalid high value");
        auto m = std::make_shared<ImplicitAutoCorrect>(source, -1, 1);
        if (low) m->SetLow(*low);
        if (high) m->SetHigh(*high);
        return m;
    }
    if (type == "bias") {
        const ModulePtr source = b.Source();
        const auto bias = b.Value("low", "Invalid bias value");
        return std::make_shared<ImplicitBias>(source, bias ? ModuleArg(*bias) : ModuleArg(0.0));
    }
    if (type == "cache") return std::make_shared<ImplicitCache>(b.Source());
    if (type == "clamp") {
        // The constructor already sets the bounds to 0 and 1, so only the attributes given replace
        // them. Either bound may be a varying module.
        auto m = std::make_shared<ImplicitClamp>(b.Source());
        if (auto v = b.Value("low", "Invalid low value")) m->Low = *v;
        if (auto v = b.Value("high", "Invalid high value")) m->High = *v;
        return m;
    }
    if (type == "combiner") {
        const std::string kind = Lower(b.Attr("combiner_type"));
        static const std::map<std::string, CombinerType> kKinds = {{"add", CombinerType::Add},
                                                                   {"average", CombinerType::Average},
                                                                   {"max", CombinerType::Max},
                                                                   {"min", CombinerType::Min},
                                                                   {"multiply", CombinerType::Multiply}};
        auto it = kKinds.find(kind);
        if (it == kKinds.end()) throw std::logic_error("Invalid combiner_type.");
        auto m = std::make_shared<ImplicitCombiner>(it->second);
        // Sources are child elements here, not an attribute, and the text of each must be exactly
        // the name of an earlier module; a number is not turned into a constant.
        for (pugi::xml_node s = node.child("source"); s; s = s.next_sibling("source")) {
            auto found = modules.find(s.text().get());
            if (found == modules.end())
                throw std::out_of_range(std::string("The given key was not present: ") + s.text().get());
            m->AddSource(found->second);
        }
        return m;
    }
    // A missing value means 0, but one that is present and unreadable throws.
    if (type == "constant")
        return std::make_shared<ImplicitConstant>(
            node.attribute("value") ? RequireNumber(node.attribute("value")) : 0.0);
    if (type == "fractal") {
        // Missing attributes are reported before any value is looked up, so an element lacking its
        // basis says so even if its fractal name is also unknown.
        if (!b.Has("fractal")) throw std::logic_error("Missing fractal.");
        if (!b.Has("basis")) throw std::logic_error("Missing basis.");
        if (!b.Has("interpolation")) throw std::logic_error("Missing interpolation.");
        static const std::map<std::string, FractalType> kFractals = {
            {"billow", FractalType::Billow},
            {"fbm", FractalType::FractionalBrownianMotion},
            {"hybrid_multi", FractalType::HybridMulti},
            {"multi", FractalType::Multi},
            {"ridged_multi", FractalType::RidgedMulti}};
        static const std::map<std::string, BasisType> kBases = {{"gradient", BasisType::Gradient},
                                                                {"gradient_value", BasisType::GradientValue},
                                                                {"simplex", BasisType::Simplex},
                                                                {"value", BasisType::Value},
                                                                {"white", BasisType::White}};
        static const std::map<std::string, InterpolationType> kCurves = {
            {"cubic", InterpolationType::Cubic},
            {"linear", InterpolationType::Linear},
            {"none", InterpolationType::None},
            {"quintic", InterpolationType::Quintic}};
        // Lowering the text makes the lookup ignore case: "FBM" finds "fbm". The keys in the three
        // tables must therefore stay in lower case.
        const auto f = kFractals.find(Lower(b.Attr("fractal")));
        if (f == kFractals.end()) throw std::logic_error("Invalid fractal.");
        const auto basis = kBases.find(Lower(b.Attr("basis")));
        if (basis == kBases.end()) throw std::logic_error("Invalid basis.");
        const auto curve = kCurves.find(Lower(b.Attr("interpolation")));
        if (curve == kCurves.end()) throw std::logic_error("Invalid interpolation.");
        auto m = std::make_shared<ImplicitFractal>(f->second, basis->second, curve->second);
        // These settings are optional and must be literal numbers, as they are plain values rather
        // than module inputs. An absent one keeps what the constructor chose.
        if (node.attribute("octaves")) m->SetOctaves(RequireInteger(node.attribute("octaves")));
        if (node.attribute("frequency")) m->Frequency = RequireNumber(node.attribute("frequency"));
        if (node.attribute("lacunarity")) m->Lacunarity = RequireNumber(node.attribute("lacunarity"));
        if (node.attribute("gain")) m->Gain = RequireNumber(node.attribute("gain"));
        if (node.attribute("offset")) m->Offset = RequireNumber(node.attribute("offset"));
        if (node.attribute("h")) m->H = RequireNumber(node.attribute("h"));
        return m;
    }
    if (type == "gradient") {
        // Even slots are starts and odd slots are ends, in the order of kNames, and each axis runs
        // from 0 to 1 unless told otherwise. Setting only x1="10" therefore still leaves y
        // sloping; a ramp along x alone in two dimensions also needs y1="0".
        double v[12] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
        static constexpr const char* kNames[12] = {"x0", "x1", "y0", "y1", "z0", "z1",
                                                   "w0", "w1", "u0", "u1", "v0", "v1"};
        for (int i = 0; i < 12; ++i)
            if (node.attribute(kNames[i])) v[i] = RequireNumber(node.attribute(kNames[i]));
        return std::make_shared<ImplicitGradient>(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                                  v[10], v[11]);
    }
    // The axis attributes come in the order x, y, z, v, u, w; the modules hold them as x, y, z, w, u, v.
    static constexpr int kAxis[6] = {0, 1, 2, 5, 4, 3};
    if (type == "scale_domain" || type == "translate_domain") {
        const bool scale = type == "scale_domain";
        const ModulePtr source = b.Source();
        // Both lists must keep the order that kAxis expects: entry 3, "vs", goes to slot 5, and
        // entry 5, "ws", goes to slot 3. Reordering one without the other would put a value on the
        // wrong axis.
        static constexpr const char* kScales[6] = {"xs", "ys", "zs", "vs", "us", "ws"};
        static constexpr const char* kOffsets[6] = {"xa", "ya", "za", "va", "ua", "wa"};
        std::array<ModulePtr, 6> values;
        for (int i = 0; i < 6; ++i) {
            const char* name = scale ? kScales[i] : kOffsets[i];
            // An absent attribute leaves a null handle, which the loops below skip so that the
            // neutral default, 1 for a scale or 0 for an offset, stays in place.
            values[kAxis[i]] = b.Value(name, std::string("Invalid ") + name + " value").value_or(nullptr);
        }
        if (scale) {
            auto m = std::make_shared<ImplicitScaleDomain>(source);
            for (int a = 0; a < 6; ++a)
                if (values[a]) m->Scale(a) = values[a];
            return m;
        }
        auto m = std::make_shared<ImplicitTranslateDomain>(source);
        for (int a = 0; a < 6; ++a)
            if (values[a]) m->Offset(a) = values[a];
        return m;
    }
    if (type == "scale_offset") {
        auto m = std::make_shared<ImplicitScaleOffset>(b.Source());
        if (auto v = b.Value("scale", "Invalid scale value")) m->Scale = *v;
        if (auto v = b.Value("offset", "Invalid offset value")) m->Offset = *v;
        return m;
    }
    if (type == "select") {
        auto m = std::make_shared<ImplicitSelect>(b.Source());
        if (auto v = b.Value("low", "Invalid low value")) m->Low = *v;
        if (auto v = b.Value("high", "Invalid high value")) m->High = *v;
        if (auto v = b.Value("falloff", "Invalid falloff value")) m->Falloff = *v;
        if (auto v = b.Value("threshold", "Invalid threshold value")) m->Threshold = *v;
        return m;
    }
    if (type == "sphere") {
        // A sphere has no source: its value comes from the point, the centre and the radius.
        // Center returns a reference to the handle, so the assignment below replaces it in place.
        auto m = std::make_shared<ImplicitSphere>();
        static constexpr const char* kCentres[6] = {"xc", "yc", "zc", "vc", "uc", "wc"};
        for (int i = 0; i < 6; ++i)
            if (auto v = b.Value(kCentres[i], std::string("Invalid ") + kCentres[i] + " value"))
                m->Center(kAxis[i]) = *v;
        if (auto v = b.Value("radius", "Invalid radius value")) m->Radius = *v;
        return m;
    }
    throw NotImplementedModule(type);
}

}  // namespace

// Builds the whole graph or throws; a failure at any step discards the partly filled chain.
std::shared_ptr<ImplicitXmlChain> ImplicitXmlChain::FromString(const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    if (!parsed) throw std::invalid_argument(std::string("Malformed module chain: ") + parsed.description());
    std::shared_ptr<ImplicitXmlChain> chain(new ImplicitXmlChain());
    for (const pugi::xpath_node& found : doc.select_nodes("//module")) {
        const pugi::xml_node node = found.node();
        // Elements without a name or a type are skipped silently, so the mistake shows up only if
        // something later refers to them.
        if (!node.attribute("name") || !node.attribute("type")) continue;
        const std::string name = node.attribute("name").value();
        // The module is built before its own name enters the map, so it cannot refer to itself or
        // to a later one, and loading creates no cycles. A clamp whose source is "base" throws if
        // "base" is defined after it.
        ModulePtr module = Build(chain->_modules, node, node.attribute("type").value());
        // A repeated name is an error; emplace leaves the first module in place and reports that
        // nothing was inserted.
        if (!chain->_modules.emplace(name, std::move(module)).second)
            throw std::invalid_argument("An item with the same key has already been added: " + name);
    }
    // The search covers the whole document, and both no chain element and several are refused. It
    // runs after the modules are built, so a bad module is reported first.
    const pugi::xpath_node_set chains = doc.select_nodes("//chain");
    if (chains.size() != 1) throw std::logic_error("Sequence does not contain exactly one chain element");
    const std::string source = chains.first().node().attribute("source").value();
    // The chain's source must name a module; a literal number is not accepted here, unlike in a
    // module's own source attribute.
    auto it = chain->_modules.find(source);
    if (it == chain->_modules.end()) throw std::out_of_range("The given key was not present: " + source);
    chain->_source = it->second;
    return chain;
}

// Relies on FromString having set the source, which it does before it hands out the chain.
double ImplicitXmlChain::Evaluate(const double* p, int n) {
    return EvaluateInput(_source, p, n);
}

}  // namespace vm::gen::Quarnwick::Velmoral
