/*
 * Parses an OTBM map in one forward pass into flat columns, some with a value per tile and some
 * with a value per item. scan cuts the bytes into nodes, keeps the types of the open ones on a
 * stack and gives each payload to interpretar, unless forma_rapida has already consumed the node.
 * A new tile notes where its items will start, and fechar_tile turns that into a count, so the
 * reading order matters. Damage is noted in the error list while the scan goes on, and run finally
 * moves the columns into the record.
 */
#include "game/world/otbm_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "engine/core/large_pages.hpp"

namespace world {

namespace {

// The three special values are the highest bytes, so a single comparison with ESC separates plain
// data from all of them. A data byte with one of these values is written after an ESC.
constexpr uint8_t ESC = 0xFD;
constexpr uint8_t START = 0xFE;
constexpr uint8_t END = 0xFF;
// Lies outside the range of a byte, so it never equals a node type.
constexpr int SEM_PAI = -1;

// Bounded little-endian reads over one unescaped payload. A read that does not
// fit fails and leaves the position where it was.
class Cursor {
  public:
    // The start position may lie past the end, as for a tile payload under two bytes; left() is
    // then 0 and reads fail.
    Cursor(const uint8_t* d, size_t n, size_t pos = 0) : d_(d), n_(n), pos_(pos) {}

    size_t left() const { return pos_ < n_ ? n_ - pos_ : 0; }
    // Unchecked: the position may pass the end, which left() reports as nothing left.
    void skip(size_t k) { pos_ += k; }

    bool u8(uint32_t& v) {
        if (left() < 1) return false;
        v = d_[pos_++];
        return true;
    }
    bool u16(uint32_t& v) {
        if (left() < 2) return false;
        v = uint32_t(d_[pos_]) | uint32_t(d_[pos_ + 1]) << 8;
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = uint32_t(d_[pos_]) | uint32_t(d_[pos_ + 1]) << 8 | uint32_t(d_[pos_ + 2]) << 16 |
            uint32_t(d_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool str(std::string& s) {
        if (left() < 2) return false;
        size_t len = size_t(d_[pos_]) | size_t(d_[pos_ + 1]) << 8;
        // The length prefix is checked against what remains after it, before anything is copied.
        // The subtraction cannot wrap, because two bytes are known to be there.
        if (left() - 2 < len) return false;
        s.assign(reinterpret_cast<const char*>(d_ + pos_ + 2), len);
        pos_ += 2 + len;
        return true;
    }
    bool skip_str() {
        std::string ignored;
        return str(ignored);
    }
    // A map position: x and y of 16 bits, z of 8.
    bool pos(uint32_t& x, uint32_t& y, uint32_t& z) {
        // Checking all five bytes first means that none of the three reads can fail and leave the
        // position halfway.
        if (left() < 5) return false;
        u16(x);
        u16(y);
        u8(z);
        return true;
    }

  private:
    const uint8_t* d_;
    size_t n_;
    size_t pos_;
};

// A per-tile column that most maps leave all zero (flags, house ids, nested
// items): nothing is written until its first other value, so that a large map
// does not fault in pages for a column it never uses.
class ColunaZeros {
  public:
    // The size is only remembered here; memory is reserved when the column becomes active.
    explicit ColunaZeros(size_t reserva) : reserva_(reserva) {}

    // The value of the tile that follows the `k` given so far.
    void push(size_t k, int32_t v) {
        // While the column is inactive the zeros are not stored, so k must be the true tile count.
        // If tile 1000 is the first with a flag, 1000 zeros are filled in before its value.
        if (!ativa_) {
            if (v == 0) return;
            ativar(k);
        }
        v_.push_back(v);
    }
    // Replaces the value of tile `k`, one already given.
    void set(size_t k, int32_t v) {
        if (!ativa_) {
            if (v == 0) return;
            // Tile k has its value already, so the filled part must include it, unlike in push.
            ativar(k + 1);
        }
        v_[k] = v;
    }
    int32_t get(size_t k) const { return ativa_ ? v_[k] : 0; }

    // The column, or `zeros` (one array shared by the columns left unwritten,
    // as long as the tiles) when it never held anything else.
    engine::PackedInt32Array fim(const engine::PackedInt32Array& zeros) {
        // Moves the values out, so it can be called once per column.
        return ativa_ ? engine::PackedInt32Array(std::move(v_)) : zeros;
    }
    bool ativa() const { return ativa_; }

  private:
    void ativar(size_t tiles) {
        // The extra place is for the value that push adds right after activation.
        v_.reserve(std::max(reserva_, tiles + 1));
        v_.resize(tiles);
        ativa_ = true;
    }

    size_t reserva_;
    bool ativa_ = false;
    std::vector<int32_t> v_;
};

// Holds the state of a single read. run moves the results out, so a reader serves one file and is
// then spent.
class Leitor {
  public:
    // The columns take their size from n_, which works because n_ is declared before them and
    // members are initialised in declaration order.
    Leitor(std::string_view bytes, bool rapidas)
        : b_(reinterpret_cast<const uint8_t*>(bytes.data())),
          n_(bytes.size()),
          rapidas_(rapidas),
          tflags_(n_ / 8),
          thouse_(n_ / 8),
          an_ini_(n_ / 8),
          an_n_(n_ / 8) {
        // Room for as many tiles and items as the file can hold, so that a large
        // map is read without growing (and copying) its arrays. A tile with its
        // ground takes at least 8 bytes, an item 5; only reserved pages that are
        // written ever cost memory.
        const size_t tiles = n_ / 8, itens = n_ / 5;
        for (auto* v : {&tx_, &ty_, &tz_, &tground_, &it_ini_, &it_n_}) {
            v->reserve(tiles);
            engine::advise_large_pages(v->data(), v->capacity() * sizeof(int32_t));
        }
        it_id_.reserve(itens);
        engine::advise_large_pages(it_id_.data(), it_id_.capacity() * sizeof(int32_t));
    }

    LeituraRecord run() {
        // The root's start marker is expected after four leading bytes, whose content is not
        // examined. Six bytes are the least that hold those four, the marker and a type.
        if (n_ < 6 || b_[4] != START) {
            r_.erros.push_back("arquivo vazio ou sem no raiz");
            return std::move(r_);
        }
        scan();
        if (!pilha_.empty()) {
            r_.erros.push_back(fmt::format("arquivo truncado: {} no(s) sem fechar", pilha_.size()));
            // A file cut inside a tile never reaches that tile's end marker, and its item count
            // would stay 0. fechar_tile works on the last tile added, so one call is enough
            // however many tiles are open.
            for (uint8_t t : pilha_) {
                if (t == OtbmReader::T_TILE || t == OtbmReader::T_HOUSETILE) {
                    fechar_tile();
                    break;
                }
            }
        }
        // Must be taken before tx_ is moved into the record.
        r_.ntiles = static_cast<int32_t>(tx_.size());
        r_.tx = engine::PackedInt32Array(std::move(tx_));
        r_.ty = engine::PackedInt32Array(std::move(ty_));
        r_.tz = engine::PackedInt32Array(std::move(tz_));
        engine::PackedInt32Array zeros;
        // The shared zero array is built only if at least one of the four columns was never
        // written.
        if (!tflags_.ativa() || !thouse_.ativa() || !an_ini_.ativa() || !an_n_.ativa())
            zeros = engine::PackedInt32Array(std::vector<int32_t>(size_t(r_.ntiles)));
        r_.tflags = tflags_.fim(zeros);
        r_.thouse = thouse_.fim(zeros);
        r_.tground = engine::PackedInt32Array(std::move(tground_));
        r_.it_ini = engine::PackedInt32Array(std::move(it_ini_));
        r_.it_n = engine::PackedInt32Array(std::move(it_n_));
        r_.it_id = engine::PackedInt32Array(std::move(it_id_));
        r_.an_ini = an_ini_.fim(zeros);
        r_.an_n = an_n_.fim(zeros);
        r_.an_id = engine::PackedInt32Array(std::move(an_id_));
        // r_ is a member, so without the move the whole record would be copied.
        return std::move(r_);
    }

  private:
    // Nesting needs no recursion: a payload ends at the next marker, and the same loop then meets
    // either a child's start or the node's own end.
    void scan() {
        size_t p = 4;
        while (p < n_) {
            const uint8_t c = b_[p];
            if (c == END) {
                if (pilha_.empty()) {
                    solto(fmt::format("0xFF sem no aberto em {}", p));
                } else {
                    fechar_no();
                }
                ++p;
                continue;
            }
            // A payload takes all data up to the next marker, so a plain byte can turn up here
            // only after some node has ended. It is skipped and the scan goes on.
            if (c != START) {
                solto(fmt::format("byte solto 0x{:02X} em {}", c, p));
                ++p;
                continue;
            }
            // A start marker with no type byte behind it ends the scan; run then reports the nodes
            // still open.
            if (p + 1 >= n_) return;
            const uint8_t tipo = b_[p + 1];
            const int pai = pilha_.empty() ? SEM_PAI : pilha_.back();
            // On success the shortcut has moved p past everything it took.
            if (rapidas_ && forma_rapida(p, tipo, pai)) continue;

            const size_t ini = p + 2;
            bool escapado = false;
            const size_t fim = fim_payload(ini, escapado);
            const uint8_t* d = b_ + ini;
            size_t len = fim - ini;
            // A payload without escapes is read in place. Otherwise d points into buf_, which the
            // next escaped payload overwrites, so the handlers must copy what they keep.
            if (escapado) {
                desescapar(d, len);
                d = buf_.data();
                len = buf_.size();
            }
            // A node is interpreted before its children are scanned, so a tile already exists when
            // its items arrive.
            interpretar(tipo, pai, p, d, len);
            pilha_.push_back(tipo);
            p = fim;
        }
    }

    // The payload ends at the first start or end byte that is not taken as data
    // after an escape byte, or at the end of the file.
    size_t fim_payload(size_t i, bool& escapado) const {
        while (i < n_) {
            const uint8_t c = b_[i];
            if (c < ESC) {
                ++i;
            } else if (c == ESC) {
                // The escape and the byte after it are passed over together, so an escaped marker
                // does not end the payload. For FD FE 05 FF the payload is the first three bytes,
                // which unescape to FE 05. A trailing escape can take i past the end, and the
                // result is then n_.
                escapado = true;
                i += 2;
            } else {
                return i;
            }
        }
        return n_;
    }

    void desescapar(const uint8_t* d, size_t len) {
        buf_.clear();
        for (size_t j = 0; j < len; ++j) {
            // An escape that is the very last byte has nothing to protect and is kept as data.
            if (d[j] == ESC && j + 1 < len) ++j;
            buf_.push_back(d[j]);
        }
    }

    // Shortcuts for the two commonest nodes, read off fixed bytes; they give the
    // same result as the general form.
    bool forma_rapida(size_t& p, uint8_t tipo, int pai) {
        if (tipo == OtbmReader::T_ITEM &&
            (pai == OtbmReader::T_TILE || pai == OtbmReader::T_HOUSETILE) && !tx_.empty() &&
            item_rapido(p)) {
            it_id_.push_back(int32_t(b_[p + 2]) | int32_t(b_[p + 3]) << 8);
            // Start marker, type, two id bytes and end marker. The end is consumed here, so the
            // item never goes on the stack.
            p += 5;
            return true;
        }
        if (pai != OtbmReader::T_TILE_AREA || !tile_rapido(p)) return false;
        // A run of such tiles, each with its bare items and its end marker, is
        // read in one go: a tile that closes at once is never pushed.
        do {
            // The tile is added before its items, so that its first index points at the first of
            // them.
            adicionar_tile(b_[p + 2], b_[p + 3], 0, 0,
                           uint32_t(b_[p + 5]) | uint32_t(b_[p + 6]) << 8);
            p += 7;
            while (item_rapido(p)) {
                it_id_.push_back(int32_t(b_[p + 2]) | int32_t(b_[p + 3]) << 8);
                p += 5;
            }
            // Something other than a bare item follows, such as an item with attributes. The tile
            // goes on the stack as open, and scan reads its remaining children and closes it at
            // its end marker.
            if (p >= n_ || b_[p] != END) {
                pilha_.push_back(OtbmReader::T_TILE);
                return true;
            }
            // Must come before the next tile is added, because the count goes to the last tile.
            fechar_tile();
            ++p;
        } while (tile_rapido(p));
        return true;
    }

    // A bare item at p: its id bytes are below 0xFD and its end marker follows.
    bool item_rapido(size_t p) const {
        // Id bytes below ESC cannot be markers or escapes, so the fixed offsets hold. An id of 253
        // has a low byte of 0xFD and takes the general path.
        return p + 4 < n_ && b_[p] == START && b_[p + 1] == OtbmReader::T_ITEM && b_[p + 2] < ESC &&
               b_[p + 3] < ESC && b_[p + 4] == END;
    }

    // A tile at p with only its ground: dx, dy, attribute 9 and the ground's two
    // bytes, all below 0xFD, then a marker.
    bool tile_rapido(size_t p) const {
        // The marker required at p + 7 proves that the payload ends after the ground; a tile with
        // flags or further attributes fails here. House tiles have another type and also go the
        // general way.
        return p + 7 < n_ && b_[p] == START && b_[p + 1] == OtbmReader::T_TILE && b_[p + 2] < ESC &&
               b_[p + 3] < ESC && b_[p + 4] == 9 && b_[p + 5] < ESC && b_[p + 6] < ESC &&
               (b_[p + 7] == START || b_[p + 7] == END);
    }

    // Only the first stray byte or unmatched end is reported, so a damaged file does not add a
    // message for each byte.
    void solto(std::string msg) {
        if (solto_relatado_) return;
        solto_relatado_ = true;
        r_.erros.push_back(std::move(msg));
    }

    // The stack must not be empty; scan checks this before calling.
    void fechar_no() {
        const uint8_t t = pilha_.back();
        pilha_.pop_back();
        if (t == OtbmReader::T_TILE || t == OtbmReader::T_HOUSETILE) fechar_tile();
    }

    // Counts are taken from the last tile's own first index, so its ranges stay
    // inside the item lists however a damaged file nests its nodes.
    void fechar_tile() {
        if (tx_.empty()) return;
        const size_t k = tx_.size() - 1;
        // With a first index of 10 and 13 items in the list by now, the count is 3. Nested items
        // are counted the same way on the next line.
        it_n_[k] = static_cast<int32_t>(it_id_.size() - size_t(it_ini_[k]));
        an_n_.set(k, static_cast<int32_t>(an_id_.size() - size_t(an_ini_.get(k))));
    }

    [[gnu::always_inline]] void adicionar_tile(uint32_t dx, uint32_t dy, uint32_t flags,
                                               uint32_t casa, uint32_t chao) {
        // k is the new tile's index and must be read before the first push. Each per-tile column
        // gets one value here, which keeps them all the same length.
        const size_t k = tx_.size();
        // Tiles store offsets within their area: a base of 1024 and a dx of 5 give x = 1029.
        tx_.push_back(base_x_ + int32_t(dx));
        ty_.push_back(base_y_ + int32_t(dy));
        tz_.push_back(base_z_);
        tflags_.push(k, static_cast<int32_t>(flags));
        thouse_.push(k, static_cast<int32_t>(casa));
        tground_.push_back(static_cast<int32_t>(chao));
        it_ini_.push_back(static_cast<int32_t>(it_id_.size()));
        it_n_.push_back(0);
        an_ini_.push(k, static_cast<int32_t>(an_id_.size()));
        an_n_.push(k, 0);
    }

    // Deals with the node's own payload only. The town and waypoint lists carry nothing that is
    // read here; their entries arrive as separate nodes.
    void interpretar(uint8_t tipo, int pai, size_t off, const uint8_t* d, size_t len) {
        switch (tipo) {
            case OtbmReader::T_ROOT:
                raiz(d, len);
                break;
            case OtbmReader::T_MAP_DATA:
                map_data(d, len);
                break;
            case OtbmReader::T_TILE_AREA:
                area(off, d, len);
                break;
            case OtbmReader::T_TILE:
            case OtbmReader::T_HOUSETILE:
                tile(tipo, pai, off, d, len);
                break;
            case OtbmReader::T_ITEM:
                item(pai, off, d, len);
                break;
            case OtbmReader::T_TILE_ZONE:
                tile_zone(d, len);
                break;
            case OtbmReader::T_TOWN:
                town(d, len);
                break;
            case OtbmReader::T_WAYPOINT:
                waypoint(d, len);
                break;
            case OtbmReader::T_TOWNS:
            case OtbmReader::T_WAYPOINTS:
                break;
            default:
                // Warned of once per type. scan still pushes the node, so its children are read
                // and its end marker finds its match.
                if (!tipos_avisados_.test(tipo)) {
                    tipos_avisados_.set(tipo);
                    r_.erros.push_back(
                        fmt::format("aviso: no desconhecido tipo {} (pulado)", tipo));
                }
        }
    }

    void raiz(const uint8_t* d, size_t len) {
        // The five fields take 4 + 2 + 2 + 4 + 4 = 16 bytes, so with this check the reads below
        // cannot fail and their results are ignored.
        if (len < 16) {
            r_.erros.push_back("cabecalho do no raiz incompleto");
            return;
        }
        Cursor c(d, len);
        uint32_t versao = 0, w = 0, h = 0, major = 0, minor = 0;
        c.u32(versao);
        c.u16(w);
        c.u16(h);
        c.u32(major);
        c.u32(minor);
        r_.versao = versao;
        r_.w = w;
        r_.h = h;
        r_.items_major = major;
        r_.items_minor = minor;
    }

    void map_data(const uint8_t* d, size_t len) {
        Cursor c(d, len);
        uint32_t attr = 0;
        while (c.u8(attr)) {
            std::string* alvo = nullptr;
            switch (attr) {
                case 1:
                    alvo = &r_.md_attrs.desc;
                    break;
                case 11:
                    alvo = &r_.md_attrs.monster;
                    break;
                case 23:
                    alvo = &r_.md_attrs.npc;
                    break;
                case 13:
                    alvo = &r_.md_attrs.house;
                    break;
                case 24:
                    alvo = &r_.md_attrs.zones;
                    break;
                default:
                    // Attributes carry no overall length, so after an unknown one the start of the
                    // next cannot be found. What was read before it is kept.
                    return;
            }
            if (!c.str(*alvo)) {
                r_.erros.push_back(fmt::format("atributo {} de MAP_DATA truncado", attr));
                return;
            }
        }
    }

    void area(size_t off, const uint8_t* d, size_t len) {
        // The previous base stays in force, so the tiles under a truncated area are placed
        // relative to the area before it, or to 0 if there was none.
        if (len < 5) {
            r_.erros.push_back(fmt::format("TILE_AREA truncada em {}", off));
            return;
        }
        base_x_ = int32_t(d[0]) | int32_t(d[1]) << 8;
        base_y_ = int32_t(d[2]) | int32_t(d[3]) << 8;
        base_z_ = d[4];
    }

    void tile(uint8_t tipo, int pai, size_t off, const uint8_t* d, size_t len) {
        if (pai != OtbmReader::T_TILE_AREA) {
            r_.erros.push_back(fmt::format("TILE fora de TILE_AREA em {}", off));
        }
        uint32_t dx = 0, dy = 0;
        // A tile that is too short is still added, at offset (0, 0), so that the items under it do
        // not end up in the tile before.
        if (len < 2) {
            r_.erros.push_back(fmt::format("TILE truncado em {}", off));
        } else {
            dx = d[0];
            dy = d[1];
        }
        Cursor c(d, len, 2);
        uint32_t casa = 0;
        if (tipo == OtbmReader::T_HOUSETILE) {
            // With fewer than four bytes left, the skip moves past the end, so the remains of a
            // house id are not read as attributes.
            if (!c.u32(casa)) c.skip(4);
        }
        uint32_t flags = 0, chao = 0, attr = 0;
        while (c.left() > 0) {
            // Attribute and value are read on a copy, and c moves on only when both fit. The bytes
            // 09 64 00 set the ground to 100; a repeated attribute replaces the earlier value.
            Cursor tentativa = c;
            tentativa.u8(attr);
            uint32_t v = 0;
            if (attr == 3 && tentativa.u32(v)) {
                flags = v;
            } else if (attr == 9 && tentativa.u16(v)) {
                chao = v;
            } else {
                break;
            }
            c = tentativa;
        }
        adicionar_tile(dx, dy, flags, casa, chao);
    }

    void item(int pai, size_t off, const uint8_t* d, size_t len) {
        // Without any tile there is nothing for the item to belong to, so this case gets the same
        // message as a short payload.
        if (len < 2 || tx_.empty()) {
            r_.erros.push_back(fmt::format("ITEM truncado em {}", off));
            return;
        }
        const int32_t id = int32_t(d[0]) | int32_t(d[1]) << 8;
        // An item inside another item goes to the nested list of the last tile. Just its id is
        // kept: neither the container nor its attributes are recorded.
        if (pai != OtbmReader::T_TILE && pai != OtbmReader::T_HOUSETILE) {
            an_id_.push_back(id);
            return;
        }
        it_id_.push_back(id);
        // The index is the item's place in the whole item list, not within its tile, and it is the
        // key for the attribute maps.
        if (len > 2) atributos_item(static_cast<int32_t>(it_id_.size() - 1), d, len);
    }

    // Keeps the 16-bit value of attribute 4 and the position of attribute 8. The other known ones
    // are read only to get past them, so their widths must be right for the next attribute to be
    // found. An unknown or cut attribute ends the loop without a message.
    void atributos_item(int32_t idx, const uint8_t* d, size_t len) {
        Cursor c(d, len, 2);
        uint32_t attr = 0;
        while (c.u8(attr)) {
            uint32_t v = 0;
            switch (attr) {
                case 4:
                    if (!c.u16(v)) return;
                    r_.it_aid[idx] = static_cast<int32_t>(v);
                    break;
                case 8: {
                    uint32_t x = 0, y = 0, z = 0;
                    if (!c.pos(x, y, z)) return;
                    r_.it_tp[idx] = {int32_t(x), int32_t(y), int32_t(z)};
                    break;
                }
                case 5:
                case 10:
                case 22:
                    if (!c.u16(v)) return;
                    break;
                case 14:
                case 15:
                    if (!c.u8(v)) return;
                    break;
                case 6:
                case 7:
                    if (!c.skip_str()) return;
                    break;
                default:
                    return;
            }
        }
    }

    void tile_zone(const uint8_t* d, size_t len) {
        if (len < 2 || tx_.empty()) return;
        Cursor c(d, len);
        uint32_t n = 0, id = 0;
        c.u16(n);
        std::vector<int32_t> ids;
        // The stated count is not relied on: if it says 3 but two ids are present, two are kept.
        for (uint32_t i = 0; i < n && c.u16(id); ++i) ids.push_back(int32_t(id));
        // Belongs to the last tile added; a second zone node for the same tile replaces the first
        // list.
        r_.zonas[static_cast<int32_t>(tx_.size() - 1)] = std::move(ids);
    }

    // A town is stored only when all its fields were read. A payload too short for the id is
    // dropped silently, a later cut is reported.
    void town(const uint8_t* d, size_t len) {
        if (len < 4) return;
        Cursor c(d, len);
        LeituraRecord::Town t;
        uint32_t id = 0, x = 0, y = 0, z = 0;
        c.u32(id);
        if (!c.str(t.nome) || !c.pos(x, y, z)) {
            r_.erros.push_back("TOWN truncada");
            return;
        }
        t.id = id;
        t.x = int32_t(x);
        t.y = int32_t(y);
        t.z = int32_t(z);
        r_.towns.push_back(std::move(t));
    }

    void waypoint(const uint8_t* d, size_t len) {
        Cursor c(d, len);
        LeituraRecord::Waypoint w;
        uint32_t x = 0, y = 0, z = 0;
        if (!c.str(w.nome) || !c.pos(x, y, z)) {
            r_.erros.push_back("WAYPOINT truncado");
            return;
        }
        w.x = int32_t(x);
        w.y = int32_t(y);
        w.z = int32_t(z);
        r_.waypoints.push_back(std::move(w));
    }

    // Points into the caller's bytes, which must outlive the reader.
    const uint8_t* b_;
    size_t n_;
    bool rapidas_;
    LeituraRecord r_;
    ColunaZeros tflags_, thouse_, an_ini_, an_n_;
    std::vector<int32_t> tx_, ty_, tz_, tground_;
    // it_ini_ and it_n_ have one value per tile and mark out a range of it_id_, which has one
    // value per item. an_ini_ and an_n_ do the same for an_id_.
    std::vector<int32_t> it_ini_, it_n_, it_id_, an_id_;
    // The types of the open nodes, innermost last; the top is the parent of the next node.
    std::vector<uint8_t> pilha_;
    std::vector<uint8_t> buf_;
    // Set by the latest tile area and applied to the tiles that follow it.
    int32_t base_x_ = 0, base_y_ = 0, base_z_ = 0;
    bool solto_relatado_ = false;
    std::bitset<256> tipos_avisados_;
};

}  // namespace

// The record holds copies, so the bytes are needed only during the call. The flag chooses between
// the shortcuts and the general path alone.
LeituraRecord OtbmReader::ler(std::string_view bytes, bool formas_rapidas) {
    return Leitor(bytes, formas_rapidas).run();
}

// Messages starting with "aviso:" are warnings and do not count, so a map with unknown node types
// can still pass. The prefix must match the text written in interpretar.
bool OtbmReader::tem_erro(const LeituraRecord& r) {
    for (const auto& e : r.erros) {
        if (!e.starts_with("aviso:")) return true;
    }
    return false;
}

}  // namespace world
