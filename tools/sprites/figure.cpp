/*
 * Builds a two-legged figure from text keys and paints it in one of three views. The setter looks
 * each key up in small tables of member pointers, so most options need only a table row, and parts
 * that may be absent carry a flag beside their material. The painter first derives scales and a
 * pose offset, then defines one lambda per body part, all sharing those values. Nothing is drawn
 * until the last block, which calls the lambdas back to front in a different order for each view.
 */
#include "sprites/figure.hpp"

#include <charconv>
#include <cmath>

#include "io/text_table.hpp"

namespace tools::sprites {

namespace {

// Accepts a whole number with at most one decimal: "12" gives 12 and "1.5" gives 1 + 5 / 10.0,
// while "5.", ".5" and "1.25" fail. out is written only on success.
bool parse_number(std::string_view s, double& out) {
    // Tenths are enough for sizes, and integers keep the parse locale-free.
    int whole = 0, tenths = 0;
    size_t dot = s.find('.');
    std::string_view a = s.substr(0, dot);
    auto r = std::from_chars(a.data(), a.data() + a.size(), whole);
    // from_chars stops at the first character it cannot use, so the end pointer has to be checked
    // as well, or "12x" would pass as 12.
    if (r.ec != std::errc() || r.ptr != a.data() + a.size()) return false;
    if (dot != std::string_view::npos) {
        std::string_view b = s.substr(dot + 1);
        if (b.size() != 1 || b[0] < '0' || b[0] > '9') return false;
        tenths = b[0] - '0';
    }
    out = whole + tenths / 10.0;
    return true;
}

// A value is either one of the four part names, which yields a template material for that part, or
// a colour. m stays as it was when neither matches.
bool parse_material(std::string_view v, Material& m) {
    static constexpr std::pair<std::string_view, Part> parts[] = {
        {"@head", Part::HEAD}, {"@body", Part::BODY}, {"@legs", Part::LEGS}, {"@feet", Part::FEET}};
    for (auto [name, part] : parts) {
        if (v == name) {
            m = Material::tmpl(part);
            return true;
        }
    }
    uint32_t rgb = 0;
    if (!io::TextTable::rgb(v, rgb)) return false;
    m = Material::of(rgb);
    return true;
}

}  // namespace

bool Figure::set(std::string_view key, std::string_view v, std::string& error) {
    auto bad = [&] {
        error = "bad value '" + std::string(v) + "' for " + std::string(key);
        return false;
    };
    // Ties a key to the bool it switches on, so that one loop serves all the plain switches.
    struct Flag {
        std::string_view name;
        bool Figure::*field;
    };
    const Flag flags[] = {
        {"female", &Figure::female}, {"robe", &Figure::robe},   {"tusks", &Figure::tusks},
        {"ears", &Figure::ears},     {"beard", &Figure::beard}, {"bull", &Figure::bull},
        {"skull", &Figure::skull},   {"hunch", &Figure::hunch}, {"bones", &Figure::bones}};
    for (const Flag& f : flags) {
        if (key == f.name) {
            // "1" is the only value taken. A switch cannot be turned off by a key, and "0" is
            // reported as a bad value.
            if (v != "1") return bad();
            this->*f.field = true;
            return true;
        }
    }
    // Ties a key to its material and, for optional parts, to the flag that makes paint() draw
    // them. has is null where no such flag exists, so it must be tested before use.
    struct Mat {
        std::string_view name;
        Material Figure::*field;
        bool Figure::*has;
    };
    const Mat mats[] = {{"skin", &Figure::skin, nullptr},
                        {"haircol", &Figure::hair_m, nullptr},
                        {"torso", &Figure::torso, nullptr},
                        {"legs", &Figure::legs, nullptr},
                        {"feet", &Figure::feet, nullptr},
                        {"metal", &Figure::metal, nullptr},
                        {"wood", &Figure::wood, nullptr},
                        {"belt", &Figure::belt, &Figure::has_belt},
                        {"cape", &Figure::cape, &Figure::has_cape},
                        {"pauldrons", &Figure::pauldrons, &Figure::has_pauldrons},
                        {"helmet", &Figure::helmet, &Figure::has_helmet},
                        {"horns", &Figure::horns, &Figure::has_horns},
                        {"plume", &Figure::plume, &Figure::has_plume},
                        {"crown", &Figure::crown, &Figure::has_crown},
                        {"shield", &Figure::shield, &Figure::has_shield},
                        {"orb", &Figure::orb, &Figure::has_orb}};
    for (const Mat& m : mats) {
        if (key == m.name) {
            // The flag is raised only after the value has parsed, so a bad colour does not make
            // the part appear.
            if (!parse_material(v, this->*m.field)) return bad();
            if (m.has) this->*m.has = true;
            return true;
        }
    }
    if (key == "height" || key == "girth" || key == "headsize") {
        double d = 0;
        if (!parse_number(v, d) || d <= 0 || d > 200) return bad();
        (key == "height" ? height : key == "girth" ? girth : headsize) = d;
        return true;
    }
    // Both keys write the same colour and differ only in the glow flag, so the later one wins:
    // "eyes" after "glow" turns the glow off again.
    if (key == "eyes" || key == "glow") {
        if (!io::TextTable::rgb(v, eyes)) return bad();
        glow = key == "glow";
        return true;
    }
    if (key == "hair") {
        static constexpr std::pair<std::string_view, Hair> styles[] = {
            {"none", Hair::NONE}, {"short", Hair::SHORT}, {"long", Hair::LONG},
            {"hood", Hair::HOOD}, {"hat", Hair::HAT},     {"spiky", Hair::SPIKY}};
        for (auto [n, h] : styles)
            if (v == n) return hair = h, true;
        return bad();
    }
    if (key == "weapon") {
        static constexpr std::pair<std::string_view, Weapon> kinds[] = {
            {"none", Weapon::NONE},    {"sword", Weapon::SWORD}, {"axe", Weapon::AXE},
            {"staff", Weapon::STAFF},  {"bow", Weapon::BOW},     {"club", Weapon::CLUB},
            {"dagger", Weapon::DAGGER}};
        for (auto [n, w] : kinds)
            if (v == n) return weapon = w, true;
        return bad();
    }
    error = "unknown key " + std::string(key);
    return false;
}

// (fx, fy) is the point between the feet and y grows downwards. Side views face larger x; facing 2
// and 3 give the same drawing here.
void Figure::paint(Painter& p, double fx, double fy, const Pose& pose) const {
    static constexpr int SWING[4] = {0, 1, 0, -1};
    // Offsets are written for a height of 40. Girth and headsize are factors on top of that:
    // height 20 with girth 1.2 gives k = 0.5 and g = 0.6, so a wide figure grows sideways but not
    // upwards.
    const double k = height / 40.0, g = girth * k, hs = headsize * k;
    const int f = pose.facing;
    const bool side = f >= 2, north = f == 1;
    const int swing = pose.walk >= 0 ? SWING[pose.walk % 4] : 0;
    // Body lift in pixels, independent of k: up one on walk steps 0 and 2, down by the bob.
    const double ub = (pose.walk == 0 || pose.walk == 2 ? 1 : 0) - pose.bob;
    const double lr = bones ? 0.55 : 1.0;  // limb thickness
    auto X = [&](double dx) { return fx + dx * g; };
    auto Y = [&](double dy) { return fy - dy * k; };
    // U() carries the lift and Y() does not. Hips, torso and head use U() while standing feet and
    // hems use Y(), so the body moves over feet that stay on the ground.
    auto U = [&](double dy) { return fy - dy * k - ub; };
    const double rh = 7 * hs;
    // A hunch lowers the head by 3 * k in all views, but pushes it forward only from the side,
    // where hx becomes fx + 3.5 * k.
    const double hx = fx + (side && hunch ? 3 * k : 0) + (side ? 0.5 * k : 0);
    const double hy = U(hunch ? 28.5 : 31.5);
    const Material bone = Material::of(0xE8E0C8);

    // (wx, wy) is the grip, so the caller must pass the position of the hand. o is 1 or -1 and
    // mirrors the lean of the weapon, or the bulge of the bow, to that side.
    auto weapon_at = [&](double wx, double wy, double o) {
        switch (weapon) {
            case Weapon::SWORD:
                p.limb(wx + o * 0.5 * k, wy - 1 * k, wx + o * 3.5 * k, wy - 14 * k, 1.2 * k, metal);
                p.limb(wx - 2.4 * k, wy - 1.6 * k, wx + 2.4 * k, wy - 0.6 * k, 0.9 * k, wood,
                       false);
                p.ellipse(wx, wy + 1.2 * k, 1 * k, 1 * k, metal, false);
                break;
            case Weapon::AXE:
                p.limb(wx, wy + 4 * k, wx + o * 2 * k, wy - 13 * k, 1 * k, wood);
                p.poly({{wx + o * 1.5 * k, wy - 14 * k},
                        {wx + o * 7 * k, wy - 16.5 * k},
                        {wx + o * 7.5 * k, wy - 8.5 * k},
                        {wx + o * 2 * k, wy - 9 * k}},
                       metal);
                break;
            case Weapon::STAFF:
                p.limb(wx, wy + 11 * k, wx, wy - 20 * k, 1.1 * k, wood);
                // This is the only place the orb is drawn, so setting it without a staff shows
                // nothing.
                if (has_orb) p.ellipse(wx, wy - 22 * k, 2.8 * k, 2.8 * k, orb);
                break;
            case Weapon::BOW: {
                // The string is 21 dots on a straight line between the tips and goes down first,
                // so the wood covers its ends. The three strokes share their end points to form
                // one curve bulging towards o.
                Pt top{wx - o * 1 * k, wy - 11 * k}, mid{wx + o * 3 * k, wy},
                    bot{wx - o * 1 * k, wy + 10 * k};
                for (int i = 0; i <= 20; ++i)
                    p.dot(int(std::floor(top.x + (bot.x - top.x) * i / 20.0)),
                          int(std::floor(top.y + (bot.y - top.y) * i / 20.0)), 0xE8E0C8);
                p.limb(top.x, top.y, mid.x, mid.y - 4 * k, 1 * k, wood);
                p.limb(mid.x, mid.y - 4 * k, mid.x, mid.y + 4 * k, 1.1 * k, wood);
                p.limb(mid.x, mid.y + 4 * k, bot.x, bot.y, 1 * k, wood);
                break;
            }
            case Weapon::CLUB:
                p.limb(wx, wy + 2 * k, wx + o * 3 * k, wy - 10 * k, 1.5 * k, wood);
                p.ellipse(wx + o * 3.6 * k, wy - 12.5 * k, 3.2 * k, 4.2 * k, wood);
                break;
            case Weapon::DAGGER:
                p.limb(wx + o * 0.5 * k, wy - 0.5 * k, wx + o * 2.2 * k, wy - 6.5 * k, 0.9 * k,
                       metal);
                break;
            case Weapon::NONE:
                break;
        }
    };

    // --- legs and feet ---
    auto legs_front = [&]() {
        for (int s : {-1, 1}) {
            double x = X((female ? 2.7 : 3.0) * s);
            // Seated legs hang from the hip rather than reach for the ground: thighs spread to 8.5
            // and shins drop to hip + 9 * k. Being relative to U(12), the feet bob with the body.
            if (pose.seated) {
                double hip = U(12);
                p.limb(x, hip, X(8.5 * s), hip + 4 * k, 2.6 * g * lr, legs);
                p.limb(X(8.5 * s), hip + 4 * k, X(8.8 * s), hip + 9 * k, 2.4 * g * lr, legs);
                p.ellipse(X(9 * s), hip + 10 * k, 2.6 * k, 1.8 * k, feet);
                continue;
            }
            // swing == s lifts the right-hand foot at 1, the left-hand one at -1 and neither at 0.
            double raise = swing == s ? 2 * k : 0;
            // Under a robe only the feet are drawn, since skirt() covers the space above them.
            if (!robe) p.limb(x, U(12), x, Y(3) - raise, 2.6 * g * lr, bones ? bone : legs);
            p.ellipse(x + s * 0.4 * k, Y(1.6) - raise, 2.9 * g * (bones ? 0.7 : 1), 1.9 * k, feet);
        }
    };
    auto leg_side = [&](double off, double lift) {
        // off and lift have no effect when seated. One leg stands for both, and the caller skips
        // the far one.
        if (pose.seated) {
            double hip = U(12);
            p.limb(fx, hip, fx + 5 * k, hip + 1 * k, 2.7 * g * lr, legs);
            p.limb(fx + 5 * k, hip + 1 * k, fx + 4.5 * k, hip + 7 * k, 2.4 * g * lr, legs);
            p.ellipse(fx + 6 * k, hip + 7.6 * k, 2.8 * k, 1.8 * k, feet);
            return;
        }
        if (!robe)
            p.limb(fx - 0.5 * k, U(12), fx + off, Y(3) - lift, 2.6 * g * lr, bones ? bone : legs);
        p.ellipse(fx + off + 1.2 * k, Y(1.6) - lift, 3.3 * k * (bones ? 0.8 : 1), 1.9 * k, feet);
    };
    auto skirt = [&]() {
        if (!robe) return;
        // Only the hem takes the sway; the waist corners stay fixed, so the cloth swings from the
        // hips.
        double sw = swing * 0.8 * k;
        if (side)
            p.poly({{fx - 5 * g, U(14)},
                    {fx + 4.5 * g, U(14)},
                    {fx + 6.5 * g + sw, Y(2.2)},
                    {fx - 7 * g + sw, Y(2.2)}},
                   legs);
        else
            p.poly({{X(-6), U(14)}, {X(6), U(14)}, {X(8.6) + sw, Y(2.2)}, {X(-8.6) + sw, Y(2.2)}},
                   legs);
    };

    // --- torso and arms ---
    auto torso_at = [&]() {
        double rx = side ? 5.2 * g : (female ? 6.2 : 7.0) * g;
        p.ellipse(fx, U(18.5), rx, 7.5 * k, bones ? bone : torso);
        if (bones) {
            // Three rows of ribs at one dot per unit of x: eight from -3.5 to 3.5 in front and
            // back views, six from -1.5 on when seen from the side.
            for (double r : {21.0, 18.5, 16.0})
                for (double x = -3.5; x <= 3.5; x += 1)
                    if (!side || x > -2)
                        p.dot(int(std::floor(X(x))), int(std::floor(U(r))), bone.rim);
            p.limb(fx, U(24), fx, U(12), 0.7 * k, bone, false);
        }
        if (has_belt) {
            // Slightly narrower than the torso, 6.6 against 7.0, so the belt does not stick out
            // past the body.
            double w = side ? 4.9 : (female ? 6.0 : 6.6);
            p.limb(X(-w), U(12.6), X(w), U(12.6), 1.1 * k, belt, false);
            if (!side && !north) p.ellipse(fx, U(12.6), 1.2 * k, 1.2 * k, metal, false);
        }
    };
    // The single source for where a hand is. Both the arm and the weapon ask here, so a change to
    // the arm swing carries the weapon along.
    auto hand_front = [&](int s) {
        if (pose.seated) return Pt{X(4.2 * s), U(15)};
        return Pt{X((female ? 7.9 : 8.6) * s), U(13.2) + s * swing * 1.5 * k};
    };
    auto arm_front = [&](int s) {
        Pt h = hand_front(s);
        p.limb(X((female ? 6.6 : 7.3) * s), U(23), h.x, h.y, 2.2 * g * lr, bones ? bone : torso);
        p.ellipse(h.x, h.y, 2.1 * k, 2.1 * k, bones ? bone : skin);
    };
    auto hand_side = [&](bool near) {
        if (pose.seated) return Pt{fx + (near ? 6 : 4) * k, U(15)};
        // The two arms swing against each other, and the near arm against the near leg: at swing 1
        // the near hand is 3.2 * k back while the near foot is 3.5 * k forward.
        double sw = (near ? -1 : 1) * swing * 3.2 * k;
        return Pt{fx + (near ? 0.5 : -1) * k + sw, U(13.5)};
    };
    auto arm_side = [&](bool near) {
        Pt h = hand_side(near);
        p.limb(fx + (near ? 0.5 : -1) * k, U(23), h.x, h.y, 2.2 * g * lr, bones ? bone : torso);
        p.ellipse(h.x, h.y, 2.1 * k, 2.1 * k, bones ? bone : skin);
    };
    auto pauldrons_at = [&]() {
        if (!has_pauldrons) return;
        if (side) {
            p.ellipse(fx + 0.5 * k, U(23.2), 3.8 * k, 3 * k, pauldrons);
        } else {
            for (int s : {-1, 1}) p.ellipse(X(7 * s), U(23.2), 3.6 * g, 2.8 * k, pauldrons);
        }
    };
    auto cape_at = [&]() {
        if (!has_cape || pose.seated) return;
        // In front and back views the hem shifts with the sign of the swing. From the side it uses
        // the absolute value instead, trailing 10 * g at rest and 11.5 * g on either stride.
        double sw = swing * 0.7 * k;
        if (side)
            p.poly({{fx - 3 * g, U(24)},
                    {fx + 1 * g, U(24)},
                    {fx - 3 * g, Y(5)},
                    {fx - (10 + std::abs(swing) * 1.5) * g, Y(6)}},
                   cape);
        else if (north)
            p.poly({{X(-6.8), U(24.5)}, {X(6.8), U(24.5)}, {X(9) + sw, Y(4)}, {X(-9) + sw, Y(4)}},
                   cape);
        else
            p.poly({{X(-7.5), U(24)}, {X(7.5), U(24)}, {X(9.8) + sw, Y(5)}, {X(-9.8) + sw, Y(5)}},
                   cape);
    };
    auto shield_at = [&]() {
        if (!has_shield) return;
        if (side) {
            p.ellipse(fx - 3.5 * k, U(16), 3 * k, 5.2 * k, shield);
        } else if (north) {
            // From behind, the inner face shows, hence wood and no metal boss. The shield changes
            // sides between the front and back views so that it stays on the same arm.
            p.ellipse(X(-9.6), U(16), 4.2 * k, 5.4 * k, wood);
        } else {
            p.ellipse(X(9.8), U(15.5), 4.4 * k, 5.6 * k, shield);
            p.ellipse(X(9.8), U(15.5), 1.3 * k, 1.3 * k, metal, false);
        }
    };

    // --- head ---
    auto eyes_at = [&](double ex, double ey, int n) {
        // With n == 2, ex is the middle and the eyes sit 2.7 * hs either side; with n == 1, ex is
        // the eye itself.
        for (int i = 0; i < n; ++i) {
            double x = n == 2 ? ex + (i == 0 ? -2.7 : 2.7) * hs : ex;
            int ix = int(std::floor(x)), iy = int(std::floor(ey));
            // A skull gets a dark 2 by 2 socket for each eye, and the eye colour appears only as
            // one glowing dot inside it.
            if (skull) {
                p.dot(ix, iy, 0x120D08);
                p.dot(ix + 1, iy, 0x120D08);
                p.dot(ix, iy + 1, 0x120D08);
                p.dot(ix + 1, iy + 1, 0x120D08);
                if (glow) p.dot(ix, iy, eyes);
            } else if (glow) {
                p.dot(ix, iy, eyes);
                // x < hx finds the outer side of each eye, so the pale dot points away from the
                // middle of the face on both.
                p.dot(ix + (x < hx ? -1 : 1), iy, mix(eyes, 0xFFFFFF, 40));
            } else {
                p.dot(ix, iy, eyes);
                p.dot(ix, iy + 1, eyes);
                if (female) p.dot(ix + (x < hx ? -1 : 1), iy - 1, eyes);
            }
        }
    };
    auto hair_back = [&]() {
        // Only long hair hangs behind the head. A helmet hides it, and in the back view head_at()
        // paints it over the head instead.
        if (hair != Hair::LONG || has_helmet) return;
        if (north) return;
        if (side)
            p.ellipse(hx - 2.8 * hs, hy + 3.5 * hs, 5.5 * hs, 8.5 * hs, hair_m);
        else
            p.ellipse(hx, hy + 4 * hs, 8.4 * hs, 8.8 * hs, hair_m);
    };
    auto ears_at = [&]() {
        if (!ears) return;
        if (side) {
            p.poly({{hx - 2 * hs, hy - 0.5 * hs},
                    {hx - 9 * hs, hy - 4.5 * hs},
                    {hx - 2 * hs, hy + 2.5 * hs}},
                   skin);
        } else {
            for (int s : {-1, 1})
                p.poly({{hx + s * 5.5 * hs, hy - 1 * hs},
                        {hx + s * 11.5 * hs, hy - 4.5 * hs},
                        {hx + s * 5.5 * hs, hy + 2.5 * hs}},
                       skin);
        }
    };
    auto head_at = [&]() {
        const Material& hm = skull ? bone : skin;
        // From the front or back, ears go under the head, which hides their inner edge. From the
        // side they come at the very end, or hair and helmet would cover them.
        if (!side) ears_at();
        p.ellipse(hx, hy, rh * (bull ? 1.15 : 1.0), rh * 0.97, hm);
        const double ey = hy + 0.6 * hs;
        if (!north) {
            if (bull) {
                // The muzzle is the skin lightened. It takes up the lower face, which is why the
                // eyes below move up by 1.5 * hs for a bull.
                Material muzzle = Material::of(mix(skin.mid, 0xF0D8C0, 35));
                if (side) {
                    p.ellipse(hx + 5 * hs, hy + 2.6 * hs, 3.6 * hs, 3 * hs, muzzle);
                    p.dot(int(std::floor(hx + 7.5 * hs)), int(std::floor(hy + 2 * hs)), 0x120D08);
                } else {
                    p.ellipse(hx, hy + 3.8 * hs, 4.8 * hs, 3.2 * hs, muzzle);
                    p.dot(int(std::floor(hx - 1.6 * hs)), int(std::floor(hy + 4 * hs)), 0x120D08);
                    p.dot(int(std::floor(hx + 1.6 * hs)), int(std::floor(hy + 4 * hs)), 0x120D08);
                }
            }
            if (side)
                eyes_at(hx + 3.6 * hs, ey - (bull ? 1.5 * hs : 0), 1);
            else
                eyes_at(hx, ey - (bull ? 1.5 * hs : 0), 2);
            if (skull && !side)
                for (int i = -2; i <= 2; i += 2)
                    p.dot(int(std::floor(hx + i * hs)), int(std::floor(hy + 4.2 * hs)), 0x120D08);
            // The nose is one dot. From the side it sits at hx + rh, the farthest reach of a plain
            // head, so it breaks the outline.
            if (!skull && !bull && !glow) {
                if (side)
                    p.dot(int(std::floor(hx + rh)), int(std::floor(hy + 1.8 * hs)), skin.mid);
                else
                    p.dot(int(std::floor(hx)), int(std::floor(hy + 2.4 * hs)), skin.dark);
            }
            if (tusks) {
                if (side) {
                    p.limb(hx + 4.5 * hs, hy + 4.6 * hs, hx + 5.2 * hs, hy + 2.6 * hs, 0.8 * k,
                           bone, false);
                } else {
                    for (int s : {-1, 1})
                        p.limb(hx + s * 2.4 * hs, hy + 4.8 * hs, hx + s * 2.9 * hs, hy + 2.8 * hs,
                               0.8 * k, bone, false);
                }
            }
            if (beard) {
                if (side)
                    p.ellipse(hx + 2.8 * hs, hy + 4.8 * hs, 3.4 * hs, 3.2 * hs, hair_m);
                else
                    p.ellipse(hx, hy + 4.8 * hs, 5 * hs, 3.6 * hs, hair_m);
            }
        }
        // Hair, hood or hat.
        const Material& hm2 = hair_m;
        // A helmet replaces hair, hood and hat alike, so they never show through around it.
        switch (has_helmet ? Hair::NONE : hair) {
            case Hair::SHORT:
            case Hair::LONG:
            case Hair::SPIKY:
                if (north) {
                    p.ellipse(hx, hy - 0.5 * hs, rh * 1.04, rh * 0.98, hm2);
                    if (hair == Hair::LONG) p.ellipse(hx, hy + 4 * hs, 7.8 * hs, 8.6 * hs, hm2);
                } else if (side) {
                    p.ellipse(hx - 1.2 * hs, hy - 3.8 * hs, rh * 0.96, rh * 0.56, hm2);
                    p.ellipse(hx - 3.2 * hs, hy, 4 * hs, 5.2 * hs, hm2);
                } else {
                    p.ellipse(hx, hy - 3.8 * hs, rh * 1.06, rh * 0.56, hm2);
                    for (int s : {-1, 1})
                        p.ellipse(hx + s * 6.2 * hs, hy + (hair == Hair::LONG ? 1.5 : -0.5) * hs,
                                  1.4 * hs, (hair == Hair::LONG ? 4.5 : 3) * hs, hm2, false);
                }
                // Spikes fan out because the tips are spaced 3.4 * hs apart and the bases 2.8 *
                // hs. For i = 2 the base is centred at 5.6 and the tip lies at 6.8; the middle
                // spike is the tallest.
                if (hair == Hair::SPIKY)
                    for (int i = -2; i <= 2; ++i)
                        p.poly(
                            {{hx + (i * 2.8 - 1.6) * hs, hy - 5 * hs},
                             {hx + (i * 2.8 + 1.6) * hs, hy - 5 * hs},
                             {hx + (i * 3.4 - (side ? 2 : 0)) * hs, hy - (i == 0 ? 11 : 9) * hs}},
                            hm2);
                break;
            case Hair::HOOD:
                // The hood is larger than the head and buries the face painted above. A smaller
                // opening, the eyes and any beard are therefore drawn again on top, and a glowing
                // figure gets a dark opening instead of skin.
                p.ellipse(hx, hy - 0.5 * hs, rh + 1.6 * hs, rh + 1.3 * hs, hm2);
                if (north) {
                    p.poly(
                        {{hx - 4 * hs, hy + 4 * hs}, {hx + 4 * hs, hy + 4 * hs}, {hx, hy + 9 * hs}},
                        hm2);
                } else {
                    Material face = glow ? Material::of(0x1A1424) : skin;
                    double ox = side ? 3.6 * hs : 0, rx = side ? 3.6 * hs : rh * 0.7;
                    p.ellipse(hx + ox, hy + 1.4 * hs, rx, rh * 0.62, face);
                    eyes_at(side ? hx + 4.2 * hs : hx, ey + 0.6 * hs, side ? 1 : 2);
                    // hair_m colours the hood here, so the beard takes a paler mix of it to stand
                    // out.
                    if (beard)
                        p.ellipse(hx + (side ? 3.5 : 0) * hs, hy + 4.4 * hs,
                                  (side ? 2.6 : 3.8) * hs, 2.6 * hs,
                                  Material::of(mix(hm2.mid, 0xD0D0D0, 20)));
                }
                break;
            case Hair::HAT: {
                if (!north && !side)
                    for (int s : {-1, 1})
                        p.ellipse(hx + s * 5.6 * hs, hy + 0.5 * hs, 1.7 * hs, 3.6 * hs,
                                  Material::of(0xB8B0A0), false);
                // The bent tip falls backwards from the side and towards larger x in the other
                // views.
                double lean = side ? -1 : 1;
                p.poly({{hx - 5.8 * hs, hy - 4 * hs},
                        {hx + 5.8 * hs, hy - 4 * hs},
                        {hx + lean * 3 * hs, hy - 13 * hs},
                        {hx + lean * 6.5 * hs, hy - 17 * hs},
                        {hx + lean * 0.5 * hs, hy - 13.5 * hs}},
                       hm2);
                // The brim comes after the cone to cover its base.
                p.ellipse(hx, hy - 3.6 * hs, rh + 3.6 * hs, 2.4 * hs, hm2);
                break;
            }
            case Hair::NONE:
                break;
        }
        if (has_helmet) {
            if (north) {
                p.ellipse(hx, hy - 1 * hs, rh * 1.1, rh * 0.92, helmet);
            } else if (side) {
                // Two pieces, crown and back of the head, leave the face open, where one larger
                // ellipse would cover the eye.
                p.ellipse(hx - 0.6 * hs, hy - 3.6 * hs, rh * 1.1, rh * 0.58, helmet);
                p.ellipse(hx - 3.4 * hs, hy, 4.2 * hs, 5.6 * hs, helmet);
            } else {
                p.ellipse(hx, hy - 3.2 * hs, rh * 1.1, rh * 0.7, helmet);
                p.limb(hx, hy - 1.5 * hs, hx, hy + 2.4 * hs, 0.8 * hs, helmet, false);
            }
        }
        if (has_horns) {
            if (side) {
                p.limb(hx - 0.5 * hs, hy - 5 * hs, hx + 3 * hs, hy - 9 * hs, 1.5 * hs, horns);
                p.limb(hx + 3 * hs, hy - 9 * hs, hx + 6 * hs, hy - 10 * hs, 1.1 * hs, horns);
            } else {
                // The two strokes of each horn meet at 10 * hs, -5 * hs; move both ends together.
                for (int s : {-1, 1}) {
                    p.limb(hx + s * 6 * hs, hy - 3.5 * hs, hx + s * 10 * hs, hy - 5 * hs, 1.6 * hs,
                           horns);
                    p.limb(hx + s * 10 * hs, hy - 5 * hs, hx + s * 10.5 * hs, hy - 9.5 * hs,
                           1.2 * hs, horns);
                }
            }
        }
        if (has_plume) {
            if (side) {
                p.limb(hx - 1 * hs, hy - 8 * hs, hx - 5 * hs, hy - 10 * hs, 1.8 * hs, plume);
                p.limb(hx - 5 * hs, hy - 10 * hs, hx - 8.5 * hs, hy - 6 * hs, 1.5 * hs, plume);
            } else {
                p.limb(hx, hy - 7 * hs, hx, hy - 11 * hs, 2 * hs, plume);
                // From behind, the plume falls down the back to hy - 1 * hs; from the front it
                // ends at hy - 7 * hs.
                p.limb(hx, hy - 11 * hs, hx + (north ? 0 : 0.5) * hs,
                       hy - 7 * hs + (north ? 6 : 0) * hs, 1.6 * hs, plume);
            }
        }
        if (has_crown) {
            p.poly({{hx - 5.6 * hs, hy - 4.5 * hs},
                    {hx + 5.6 * hs, hy - 4.5 * hs},
                    {hx + 6.4 * hs, hy - 10 * hs},
                    {hx + 3.2 * hs, hy - 7.4 * hs},
                    {hx, hy - 11 * hs},
                    {hx - 3.2 * hs, hy - 7.4 * hs},
                    {hx - 6.4 * hs, hy - 10 * hs}},
                   crown);
            if (!north) p.dot(int(std::floor(hx)), int(std::floor(hy - 6 * hs)), 0xC0392B);
        }
        // All headgear is down by now, so the near ear lies over it.
        if (side) ears_at();
    };

    auto front_body = [&]() {
        legs_front();
        skirt();
        torso_at();
        arm_front(-1);
        arm_front(1);
        pauldrons_at();
    };

    // --- the order things cover each other in ---
    if (side) {
        // Far things first: cape, back hair, shield and the far limbs, then the body and head. The
        // near arm and weapon follow the head so that they pass in front. A seated figure drops
        // the far arm and leg.
        cape_at();
        hair_back();
        shield_at();
        if (!pose.seated) arm_side(false);
        // The lifted foot is the one behind. At swing 1 the far foot is 3.5 * k back and raised by
        // k while the near foot is 3.5 * k forward on the ground; at -1 they trade places.
        int far_lift = swing > 0 ? 1 : 0, near_lift = swing < 0 ? 1 : 0;
        if (!pose.seated) leg_side(-swing * 3.5 * k, far_lift * k);
        leg_side(swing * 3.5 * k, near_lift * k);
        skirt();
        torso_at();
        head_at();
        arm_side(true);
        Pt h = hand_side(true);
        // Held ahead of the body rather than across the face.
        weapon_at(h.x + 3.5 * k, h.y, 1);
        pauldrons_at();
    } else if (north) {
        // The weapon hand is at larger x from behind and at smaller x from the front, which is the
        // same hand of the figure. Here the weapon goes first, since the body stands between it
        // and the viewer.
        Pt h = hand_front(1);
        weapon_at(h.x, h.y, 1);
        front_body();
        // Seen from behind, the cape lies over the body and the shield over the cape.
        cape_at();
        shield_at();
        head_at();
    } else {
        // The cape and back hair go under the body here, the reverse of the back view's cape. The
        // weapon and shield are held in front of it, and the head comes last so that neither
        // covers the face.
        cape_at();
        hair_back();
        front_body();
        Pt h = hand_front(-1);
        weapon_at(h.x, h.y, -1);
        shield_at();
        head_at();
    }
}

}  // namespace tools::sprites
