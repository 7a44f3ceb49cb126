/*
 * Turns text keys into the look of a creature and draws it as a stack of limbs, ellipses, polygons
 * and dots. The setter stores one value per call; the painter reads those values and changes
 * nothing in the object. Painting runs back to front, so later shapes cover earlier ones and the
 * order of the calls decides what is hidden. Wisp and bird have branches of their own that return
 * early, while the four-legged kinds share one set of proportions, drawn from the side, from
 * behind or from the front.
 */
#include "sprites/beast.hpp"
#include "io/text_table.hpp"

#include <cmath>

namespace tools::sprites {

bool Beast::set(std::string_view key, std::string_view v, std::string& error) {
    auto bad = [&] {
        error = "bad value '" + std::string(v) + "' for " + std::string(key);
        return false;
    };
    if (key == "kind") {
        static constexpr std::pair<std::string_view, Kind> kinds[] = {{"wolf", Kind::WOLF},
                                                                      {"horse", Kind::HORSE},
                                                                      {"dragon", Kind::DRAGON},
                                                                      {"bird", Kind::BIRD},
                                                                      {"wisp", Kind::WISP}};
        for (auto [n, k] : kinds)
            if (v == n) return kind = k, true;
        return bad();
    }
    if (key == "size") {
        int n = 0;
        for (char c : v) {
            // The test sees n before the new digit goes in, so n cannot pass 200 * 10 + 9 = 2009
            // and a long run of digits is refused before int could overflow.
            if (c < '0' || c > '9' || n > 200) return bad();
            n = n * 10 + (c - '0');
        }
        // With no digits the loop never runs and n stays 0. Zero is refused because size sets the
        // scale factor k in paint().
        if (v.empty() || n == 0) return bad();
        size = n;
        return true;
    }
    uint32_t rgb = 0;
    // All remaining keys are colours, so the value is parsed before the key is known to exist, and
    // a failure has to be sorted into two errors. The names listed here must match the chain of
    // assignments below: a key added only there would be reported as unknown whenever its colour
    // is bad.
    if (!io::TextTable::rgb(v, rgb)) {
        if (key == "coat" || key == "belly" || key == "mane" || key == "horns" || key == "saddle" ||
            key == "eyes")
            return bad();
        error = "unknown key " + std::string(key);
        return false;
    }
    if (key == "coat")
        coat = Material::of(rgb);
    else if (key == "belly")
        belly = Material::of(rgb);
    else if (key == "mane")
        mane = Material::of(rgb);
    else if (key == "horns")
        horns = Material::of(rgb);
    else if (key == "saddle")
        saddle = Material::of(rgb), has_saddle = true;
    else if (key == "eyes")
        eyes = rgb;
    else {
        error = "unknown key " + std::string(key);
        return false;
    }
    return true;
}

// y grows downwards, so a height above the feet is subtracted from fy. Facing 1 is the back view,
// 2 and above are side views with the head towards larger x, and 0 is the front view.
void Beast::paint(Painter& p, double fx, double fy, const Pose& pose) const {
    // The stride runs 0, 1, 0, -1 over four walk steps. A negative walk means standing still and
    // must not reach the index.
    static constexpr int SWING[4] = {0, 1, 0, -1};
    // Offsets are written for a size of 40: at size 20, k is 0.5 and 8 * k is 4 pixels.
    const double k = size / 40.0;
    const int f = pose.facing;
    const bool side = f >= 2, north = f == 1;
    const int swing = pose.walk >= 0 ? SWING[pose.walk % 4] : 0;
    // Lift of the body in pixels, not scaled by k: up one on walk steps 0 and 2, where swing is 0,
    // and down by the bob. Only the four-legged kinds use it, through U().
    const double ub = (pose.walk == 0 || pose.walk == 2 ? 1 : 0) - pose.bob;
    // An eye is two dots, the lower one darkened. floor rounds negative coordinates the same way
    // as positive ones, which a plain cast to int would not.
    auto eye = [&](double x, double y) {
        p.dot(int(std::floor(x)), int(std::floor(y)), eyes);
        p.dot(int(std::floor(x)), int(std::floor(y)) + 1, mix(eyes, 0x120D08, 50));
    };
    const Material hoof = Material::of(0x2A2420);

    if (kind == Kind::WISP) {
        // A hooded mist that floats; its tail sways and the breath lifts it.
        const double by = fy - 3 * k - (pose.bob ? 1.5 * k : 0);
        // The sway follows the bob; the walk step plays no part for this kind. Facing 3 flips the
        // sign, the only place in this painter where the two side views differ.
        const double sw = (pose.bob ? 1.5 : -1.5) * k * (f == 3 ? -1 : 1);
        // Each puff is larger and higher than the one before and is pushed to the other side of
        // fx. From the side they also trail by 3, 6 and 9 * k.
        for (int i = 0; i < 3; ++i)
            p.ellipse(fx + sw * (i % 2 ? 1 : -1) - (side ? (3 + i * 3) * k : 0), by - i * 2.5 * k,
                      (2.2 + i * 0.7) * k, (1.6 + i * 0.5) * k, belly);
        p.poly({{fx - 8 * k, by - 20 * k},
                {fx + 8 * k, by - 20 * k},
                {fx + 5 * k + sw, by - 6 * k},
                {fx + sw, by - 2 * k},
                {fx - 5 * k + sw, by - 6 * k}},
               coat);
        for (int s : {-1, 1}) {
            if (side && s < 0) continue;
            p.limb(fx + s * (side ? 2 : 7) * k, by - 18 * k, fx + s * (side ? 8 : 10) * k + sw,
                   by - 11 * k, 1.8 * k, coat);
        }
        p.ellipse(fx + (side ? 1 : 0) * k, by - 24 * k, 7 * k, 6.8 * k, coat);
        if (!north) {
            Material hole = Material::of(0x1A1424);
            p.ellipse(fx + (side ? 3.5 : 0) * k, by - 23 * k, (side ? 3.2 : 4.6) * k, 4.2 * k,
                      hole);
            if (side) {
                eye(fx + 4.5 * k, by - 24 * k);
            } else {
                eye(fx - 2 * k, by - 24 * k);
                eye(fx + 2 * k, by - 24 * k);
            }
        }
        return;
    }

    if (kind == Kind::BIRD) {
        // Standing bird: a hop lifts it, the breath opens the wings a little.
        const double by = fy - (swing != 0 ? 2 * k : 0);
        const double flap = pose.bob ? 2.5 * k : 0;
        for (int s : {-1, 1}) {
            if (side && s > 0) continue;
            // The hip end of the leg is tied to by and the foot end to fy, so in a hop the feet
            // stay down and the legs stretch by 2 * k. From the side a single leg stands at fx.
            double lx = fx + (side ? 0 : s * 2.5 * k);
            p.limb(lx, by - 6 * k, lx, fy - 1.5 * k, 0.8 * k, horns, false);
            p.limb(lx - 1.5 * k, fy - 0.8 * k, lx + 1.5 * k, fy - 0.8 * k, 0.7 * k, horns, false);
        }
        if (side) {
            p.poly({{fx - 4 * k, by - 12 * k},
                    {fx - 3 * k, by - 8 * k},
                    {fx - 15 * k, by - 3 * k},
                    {fx - 14 * k, by - 9 * k}},
                   mane);
            p.ellipse(fx, by - 12 * k, 8 * k, 6.5 * k, coat);
            p.ellipse(fx + 2 * k, by - 10 * k, 4.5 * k, 3.8 * k, belly, false);
            p.ellipse(fx + 5 * k, by - 20 * k, 4.4 * k, 4.2 * k, coat);
            p.poly({{fx + 8.5 * k, by - 21.5 * k},
                    {fx + 13 * k, by - 19.5 * k},
                    {fx + 8.5 * k, by - 18 * k}},
                   horns);
            eye(fx + 6.5 * k, by - 21 * k);
            for (int i = 0; i < 3; ++i)
                p.limb(fx + (3 - i) * k, by - 24 * k, fx + (1 - i * 2.5) * k, by - (29 - i) * k,
                       0.9 * k, mane, false);
            p.poly({{fx - 6 * k, by - 15 * k - flap},
                    {fx + 3 * k, by - 16 * k},
                    {fx + 1 * k, by - 9 * k},
                    {fx - 9 * k, by - 7 * k}},
                   mane);
            return;
        }
        // Facing the viewer or away: the tail fans behind, the wings at the sides.
        if (!north)
            for (int i = -2; i <= 2; ++i)
                p.limb(fx, by - 6 * k, fx + i * 3 * k, by - 1 * k, 1.3 * k, mane);
        for (int s : {-1, 1})
            p.poly({{fx + s * 4 * k, by - 17 * k},
                    {fx + s * (10 * k + flap), by - 15 * k - flap},
                    {fx + s * (11 * k + flap), by - 6 * k},
                    {fx + s * 5 * k, by - 6 * k}},
                   mane);
        p.ellipse(fx, by - 12 * k, 6.5 * k, 7.5 * k, coat);
        // From behind, the tail is nearest the viewer, so this view draws the fan after the body
        // instead of before it.
        if (north) {
            for (int i = -2; i <= 2; ++i)
                p.limb(fx, by - 8 * k, fx + i * 3 * k, by - 1 * k, 1.3 * k, mane);
            p.ellipse(fx, by - 21 * k, 4.6 * k, 4.4 * k, coat);
        } else {
            p.ellipse(fx, by - 10 * k, 4 * k, 4.6 * k, belly, false);
            p.ellipse(fx, by - 21 * k, 4.6 * k, 4.4 * k, coat);
            p.poly({{fx - 1.6 * k, by - 20 * k}, {fx + 1.6 * k, by - 20 * k}, {fx, by - 16.5 * k}},
                   horns);
            eye(fx - 2 * k, by - 22 * k);
            eye(fx + 2 * k, by - 22 * k);
        }
        for (int i = -1; i <= 1; ++i)
            p.limb(fx + i * 1.5 * k, by - 25 * k, fx + i * 3.5 * k, by - (30 - std::abs(i)) * k,
                   0.9 * k, mane, false);
        return;
    }

    // Four-legged beasts.
    const bool horse = kind == Kind::HORSE, dragon = kind == Kind::DRAGON;
    const double leg_top = horse ? 17 : dragon ? 12 : 10;  // where legs meet the body
    const double body_y = horse ? 20 : dragon ? 16 : 13;
    const double body_rx = horse ? 13 : dragon ? 14 : 12, body_ry = horse ? 7 : dragon ? 8 : 6.5;
    const double leg_r = horse ? 1.7 : dragon ? 3 : 2;
    // This is added to y, so a negative flap raises the wing tips: bob on and swing -1 give -5, no
    // bob and swing 1 give +2.
    const double flap = dragon ? (pose.bob ? -3 : 0) + swing * 2 : 0;
    // U() follows the body's lift and Y() stays with the ground. Legs run from a U() point to a
    // Y() point, which lets the body rise and sink while the feet stay put.
    auto U = [&](double dy) { return fy - dy * k - ub; };
    auto Y = [&](double dy) { return fy - dy * k; };
    // s picks the side the wing spreads to. Only the two upper outer corners take the flap, so the
    // wing hinges at its root. The strut repeats the first edge and must keep the same two points.
    auto wings = [&](int s, double root_x) {
        p.poly({{root_x, U(22)},
                {root_x + s * 8 * k, U(40) + flap * k},
                {root_x + s * 20 * k, U(36) + flap * k},
                {root_x + s * 16 * k, U(24)},
                {root_x + s * 6 * k, U(18)}},
               mane);
        p.limb(root_x, U(22), root_x + s * 8 * k, U(40) + flap * k, 1.2 * k, horns, false);
    };

    if (side) {
        auto leg = [&](double x, double off, double lift, bool far) {
            Material m = far ? Material::of(coat.dark) : coat;
            p.limb(x, U(leg_top), x + off, Y(2) - lift, leg_r * k, m);
            p.ellipse(x + off + (horse ? 0 : 1) * k, Y(1.4) - lift, (leg_r + 0.8) * k, 1.5 * k,
                      horse ? hoof : m);
        };
        const double fxl = fx + (body_rx - 4) * k, hxl = fx - (body_rx - 4) * k;
        const double off = swing * 3.5 * k;
        // Both wings sweep back with s = -1. The far one goes under everything else; the near one
        // is drawn after the head.
        if (dragon) wings(-1, fx + 2 * k);
        // Tail first, the far pair of legs, the body, then the near pair and the head.
        if (horse) {
            p.limb(fx - body_rx * k, U(body_y + 3), fx - (body_rx + 4) * k,
                   U(body_y - 8) + swing * k, 2.2 * k, mane);
        } else if (dragon) {
            // The two tail strokes share the point at body_rx + 9, body_y - 8 and must keep it, or
            // the tail breaks apart. At size 40 the fin ends 36 pixels behind fx.
            p.limb(fx - body_rx * k, U(body_y), fx - (body_rx + 9) * k, U(body_y - 8), 3.2 * k,
                   coat);
            p.limb(fx - (body_rx + 9) * k, U(body_y - 8), fx - (body_rx + 17) * k, U(body_y - 12),
                   2 * k, coat);
            p.poly({{fx - (body_rx + 16) * k, U(body_y - 9)},
                    {fx - (body_rx + 22) * k, U(body_y - 12)},
                    {fx - (body_rx + 16) * k, U(body_y - 15)}},
                   mane);
        } else {
            p.limb(fx - body_rx * k, U(body_y + 2), fx - (body_rx + 7) * k,
                   U(body_y - 2) + swing * k, 2.6 * k, coat);
        }
        // Legs move in diagonal pairs. With swing at 1, the far front and near hind feet are 3.5 *
        // k back and lifted by k, while the other two are 3.5 * k forward on the ground; at -1 the
        // pairs trade places.
        leg(fxl, -off, swing > 0 ? k : 0, true);
        leg(hxl, off, swing < 0 ? k : 0, true);
        p.ellipse(fx, U(body_y), body_rx * k, body_ry * k, coat);
        p.ellipse(fx + 1 * k, U(body_y - body_ry * 0.45), body_rx * 0.7 * k, body_ry * 0.45 * k,
                  belly, false);
        leg(fxl, off, swing < 0 ? k : 0, false);
        leg(hxl, -off, swing > 0 ? k : 0, false);
        // For a horse the seat is centred at 20 + 7 - 1.5 = 25.5. saddle_height() returns 25 in
        // the same scale, so the two have to change together.
        if (has_saddle) {
            p.ellipse(fx - 1 * k, U(body_y + body_ry - 1.5), 6 * k, 2.4 * k, saddle);
            p.limb(fx - 1 * k, U(body_y + body_ry - 2), fx - 1 * k, U(body_y - 3), 0.7 * k, saddle,
                   false);
        }
        // Neck and head.
        if (horse) {
            p.limb(fx + (body_rx - 3) * k, U(body_y + 2), fx + (body_rx + 2) * k, U(body_y + 12),
                   4 * k, coat);
            p.limb(fx + (body_rx + 2) * k, U(body_y + 13), fx + (body_rx + 8) * k, U(body_y + 8),
                   3 * k, coat);
            p.limb(fx + (body_rx - 3.5) * k, U(body_y + 5), fx + (body_rx + 0.5) * k,
                   U(body_y + 14), 1.8 * k, mane);
            p.poly({{fx + (body_rx + 1) * k, U(body_y + 15)},
                    {fx + (body_rx + 2) * k, U(body_y + 19)},
                    {fx + (body_rx + 3.5) * k, U(body_y + 15)}},
                   coat);
            eye(fx + (body_rx + 3.5) * k, U(body_y + 13));
        } else if (dragon) {
            p.limb(fx + (body_rx - 4) * k, U(body_y + 2), fx + (body_rx + 3) * k, U(body_y + 13),
                   3.6 * k, coat);
            p.ellipse(fx + (body_rx + 5) * k, U(body_y + 14), 5.5 * k, 4.2 * k, coat);
            p.ellipse(fx + (body_rx + 9) * k, U(body_y + 12.5), 3.6 * k, 2.6 * k, coat);
            p.limb(fx + (body_rx + 3) * k, U(body_y + 17), fx + (body_rx - 2) * k, U(body_y + 22),
                   1.2 * k, horns);
            eye(fx + (body_rx + 6) * k, U(body_y + 15));
            wings(-1, fx + 3 * k);
        } else {
            p.ellipse(fx + (body_rx + 1) * k, U(body_y + 5), 5.4 * k, 4.8 * k, coat);
            p.ellipse(fx + (body_rx + 5.5) * k, U(body_y + 3.5), 3.8 * k, 2.4 * k, coat);
            p.dot(int(std::floor(fx + (body_rx + 9) * k)), int(std::floor(U(body_y + 4))),
                  0x120D08);
            p.poly({{fx + (body_rx - 2) * k, U(body_y + 8)},
                    {fx + (body_rx - 1) * k, U(body_y + 13)},
                    {fx + (body_rx + 2) * k, U(body_y + 9)}},
                   coat);
            eye(fx + (body_rx + 2.5) * k, U(body_y + 6));
        }
        return;
    }

    // Facing the viewer (south) or away (north).
    auto leg_front = [&](double x, double lift, double top, const Material& m) {
        // Seen end-on, a stride along x would not show, so a step appears only as a lifted foot.
        p.limb(x, U(top), x, Y(2) - lift, leg_r * k, m);
        p.ellipse(x, Y(1.4) - lift, (leg_r + 0.8) * k, 1.5 * k, horse ? hoof : m);
    };
    const double lx = (horse ? 4.5 : dragon ? 7 : 5) * k;
    if (dragon) {
        wings(-1, fx - 5 * k);
        wings(1, fx + 5 * k);
    }
    if (north) {
        // Head behind the body, then the rump with its tail.
        if (horse)
            p.ellipse(fx, U(body_y + 10), 3.6 * k, 5 * k, coat);
        else
            p.ellipse(fx, U(body_y + 6), (dragon ? 5.5 : 5) * k, 4.8 * k, coat);
        if (!horse)
            for (int s : {-1, 1})
                p.poly({{fx + s * 1.5 * k, U(body_y + 9)},
                        {fx + s * 4.5 * k, U(body_y + (dragon ? 16 : 14))},
                        {fx + s * 5 * k, U(body_y + 8)}},
                       dragon ? horns : coat);
        else
            for (int s : {-1, 1})
                p.poly({{fx + s * 0.5 * k, U(body_y + 14)},
                        {fx + s * 2 * k, U(body_y + 18)},
                        {fx + s * 3 * k, U(body_y + 14)}},
                       coat);
        leg_front(fx - lx, swing > 0 ? 2 * k : 0, leg_top, coat);
        leg_front(fx + lx, swing < 0 ? 2 * k : 0, leg_top, coat);
        p.ellipse(fx, U(body_y), (body_ry + 3) * k, (body_ry + 1.5) * k, coat);
        if (has_saddle) p.ellipse(fx, U(body_y + body_ry), 5.5 * k, 2.2 * k, saddle);
        // The horse's tail rides with the body, while the others end at Y(1.5), near the ground,
        // whatever the lift.
        if (horse)
            p.limb(fx, U(body_y - 2), fx + swing * k, U(body_y - 12), 2.2 * k, mane);
        else
            p.limb(fx, U(body_y - 2), fx + swing * k, Y(1.5), (dragon ? 3 : 2.4) * k, coat);
        return;
    }
    // South: hind legs peek out behind the chest, the head is in front.
    leg_front(fx - lx * 1.3, swing < 0 ? 1 * k : 0, leg_top - 2, Material::of(coat.dark));
    // The hind pair stands wider, at 1.3 * lx, and lifts on the opposite swing to the front leg on
    // the same side, which keeps the diagonal gait of the side view.
    leg_front(fx + lx * 1.3, swing > 0 ? 1 * k : 0, leg_top - 2, Material::of(coat.dark));
    p.ellipse(fx, U(body_y), (body_ry + 3) * k, (body_ry + 1.5) * k, coat);
    if (has_saddle) p.ellipse(fx, U(body_y + body_ry), 6 * k, 2.2 * k, saddle);
    p.ellipse(fx, U(body_y - 2), (body_ry - 0.5) * k, (body_ry - 2) * k, belly, false);
    leg_front(fx - lx, swing > 0 ? 2 * k : 0, leg_top, coat);
    leg_front(fx + lx, swing < 0 ? 2 * k : 0, leg_top, coat);
    if (horse) {
        p.limb(fx, U(body_y + 4), fx, U(body_y + 12), 3.6 * k, coat);
        p.ellipse(fx, U(body_y + 11), 3.6 * k, 6.5 * k, coat);
        p.ellipse(fx, U(body_y + 6.5), 2.8 * k, 2.4 * k, belly, false);
        p.limb(fx, U(body_y + 17), fx, U(body_y + 13), 1.6 * k, mane, false);
        for (int s : {-1, 1}) {
            p.poly({{fx + s * 1.5 * k, U(body_y + 16)},
                    {fx + s * 3 * k, U(body_y + 20)},
                    {fx + s * 3.5 * k, U(body_y + 15)}},
                   coat);
            eye(fx + s * 2.5 * k, U(body_y + 13));
        }
    } else {
        // All head parts hang on hy, 19 for the wolf and 26 for the dragon. The dragon's head sits
        // high enough to need a neck under it.
        double hy = body_y + (dragon ? 10 : 6);
        if (dragon) p.limb(fx, U(body_y + 2), fx, U(hy), 3.6 * k, coat);
        p.ellipse(fx, U(hy), 6 * k, 5.2 * k, coat);
        p.ellipse(fx, U(hy - 3), 3.2 * k, 2.6 * k, dragon ? coat : belly);
        p.dot(int(std::floor(fx)), int(std::floor(U(hy - 2.4))), 0x120D08);
        for (int s : {-1, 1}) {
            p.poly({{fx + s * 1.5 * k, U(hy + 3)},
                    {fx + s * 4.5 * k, U(hy + (dragon ? 10 : 8))},
                    {fx + s * 5 * k, U(hy + 2)}},
                   dragon ? horns : coat);
            eye(fx + s * 2.4 * k, U(hy + 1));
        }
    }
}

}  // namespace tools::sprites
