// The UCI session: identification, options, positions with their move lists, and "go" with the
// same search as xboard and a time rule of its own (uci_time), in monotonic milliseconds.
#include "engine/uci.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "board/legal_moves.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/book_option.h"
#include "engine/clock.h"
#include "engine/command_table.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/history.h"
#include "engine/modern_play.h"
#include "engine/network_option.h"
#include "engine/report.h"
#include "engine/strength.h"
#include "engine/tablebase_option.h"
#include "engine/text.h"
#include "engine/uci_time.h"
#include "io/data_files.h"
#include "io/line_reader.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/modern_ordering.h"
#include "search/repetition.h"
#include "search/search_pool.h"
#include "search/tablebase.h"
#include "search/think.h"
#include "search/transposition.h"
#include "search/tunable.h"
#include "version.h"

namespace tarvik {

bool uci_mode;

namespace {

// Words of one line: room for "position fen" with a FEN of six fields and the longest move list
// the game record keeps, and a few more so that a longer list is noticed.
constexpr int MAX_TOKENS = MAX_RECORDED_PLIES + 16;
constexpr int FEN_SIZE = LINE_SIZE;              // a FEN's text, terminator included
constexpr double MOVETIME_MARGIN_SECONDS = 0.02; // "movetime" answers a little before its time
constexpr double SHORTEST_ALLOTMENT = 0.001;
constexpr double ENDLESS_SECONDS = 1e9; // "infinite", "depth": only "stop" or the depth ends it

// Every new best move and every iteration as an "info" line; the input polled.
constexpr SearchHooks UCI_HOOKS{poll_input, report_uci, report_uci, clock_seconds};

bool own_book = true; // the OwnBook option
bool stop_received;   // "stop" arrived during the current search

// The reader's buffer for the session's long lines, and the lines read by the session's loop
// and by the wait for "stop" (LONG_LINE_SIZE each; too large for a stack frame).
char reader_storage[LONG_LINE_SIZE];
char session_line[LONG_LINE_SIZE];
char waiting_line[LONG_LINE_SIZE];

// One input line cut into its blank-separated words.
struct Tokens {
    char text[LONG_LINE_SIZE];
    const char* words[MAX_TOKENS];
    int count = 0;
    bool overflow = false; // the line has more words than fit; the rest are not in `words`
};

// The words of the line handle_line runs. A nested handle_line (a line read while waiting for
// "stop" or during the search) comes only after the outer command has read all it needs.
Tokens line_tokens;

void split(const char* line, Tokens& tokens) {
    std::strcpy(tokens.text, line);
    const int count = split_words(tokens.text, tokens.words, MAX_TOKENS);
    tokens.overflow = count < 0;
    tokens.count = count < 0 ? MAX_TOKENS : count;
}

bool is(const char* word, const char* text) {
    return std::strcmp(word, text) == 0;
}

// A line the reader could not hold may have set a position, so no position is known until
// the next one arrives; the interface hears of it at once.
void note_dropped_line() {
    if (!command_reader.take_dropped_line())
        return;
    send("info string Error (line too long): a line of more than %d characters was ignored\n",
         LONG_LINE_SIZE - 2);
    position_refused = true;
}

// The next line of the session, with a dropped line before it noted; false at the end of input.
bool read_session_line(char* line) {
    const bool got = command_reader.read_line(BLOCKING, line) > 0;
    note_dropped_line();
    return got;
}

void send_identity() {
    send("id name %s\n", UCI_NAME);
    send("id author %s\n", UCI_AUTHOR);
    send("option name OwnBook type check default true\n");
    send("option name Search type combo default %s var classic var modern\n", chosen_search().name);
    send("option name Hash type spin default %d min 1 max %d\n", DEFAULT_HASH_MB, MAX_HASH_MB);
    send("option name Clear Hash type button\n");
    send("option name Threads type spin default 1 min 1 max %d\n", MAX_SEARCH_THREADS);
    send("option name UCI_LimitStrength type check default false\n");
    send("option name UCI_Elo type spin default %d min %d max %d\n", STRENGTH_DEFAULT_ELO,
         STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
    send("option name Move Overhead type spin default %d min 0 max %d\n", DEFAULT_MOVE_OVERHEAD_MS,
         MAX_MOVE_OVERHEAD_MS);
    send("option name MultiPV type spin default 1 min 1 max %d\n", MAX_MULTIPV);
    send("option name Ponder type check default false\n");
    send("option name UCI_ShowWDL type check default false\n");
    send("option name BookFile type string default\n");
    if (tablebases_supported()) {
        send("option name SyzygyPath type string default <empty>\n");
        send("option name SyzygyProbeDepth type spin default %d min 1 max %d\n",
             DEFAULT_TABLE_PROBE_DEPTH, MAX_TABLE_PROBE_DEPTH);
        send("option name Syzygy50MoveRule type check default true\n");
    }
    send("option name UCI_Chess960 type check default false\n");
    send("option name EvalFile type string default <empty>\n");
    send("option name Evaluation type combo default %s var %s var %s\n",
         network_evaluation_chosen() ? NETWORK_EVALUATION : TAPERED_EVALUATION, TAPERED_EVALUATION,
         NETWORK_EVALUATION);
    int tunable_count = 0;
    const Tunable* list = tunables(tunable_count);
    for (int i = 0; i < tunable_count; ++i)
        send("option name %s type spin default %d min %d max %d\n", list[i].name, list[i].initial,
             list[i].low, list[i].high);
    if (!book_loaded)
        send("info string Error opening book file, %s\n", BOOK_FILE_NAME);
    send("uciok\n");
}

// The initial position with an empty game record; the search's tables keep what they learnt,
// as a GUI sends the game from its start before every move.
void set_up_initial_position() {
    set_initial_position(book_loaded && own_book);
    position_refused = false;
    begin_game_history();
}

// A new game: the initial position, and the search's tables emptied.
void start_position() {
    clear_modern_tables();
    set_up_initial_position();
}

// A position the engine cannot take in: the GUI hears why, and no search runs until the next
// good one.
void refuse_position(const char* kind, const char* text) {
    send("info string Error (%s): %s\n", kind, text);
    position_refused = true;
}

// "position startpos|fen FEN [moves M...]": the game is set up and its moves are played
// through the game record, so the book and the repetition test see the whole game. Anything
// wrong leaves the previous game as it was, but marks it refused: the GUI asked for another
// position, and searching the old one would answer a question it did not ask.
void set_position(const char* line, const Tokens& tokens) {
    if (tokens.overflow) {
        // The game cannot be set up whole; an older position must not be searched instead.
        send("info string Error (too many moves): more than %d plies\n", MAX_RECORDED_PLIES);
        position_refused = true;
        return;
    }
    int next = 2;
    char fen[FEN_SIZE] = "";
    if (tokens.count >= 2 && is(tokens.words[1], "fen")) {
        std::size_t used = 0;
        while (next < tokens.count && !is(tokens.words[next], "moves")) {
            const std::size_t size = std::strlen(tokens.words[next]);
            if (used + size + 2 > sizeof fen) {
                fen[0] = 0;
                break;
            }
            if (used > 0)
                fen[used++] = ' ';
            std::memcpy(fen + used, tokens.words[next++], size + 1);
            used += size;
        }
        if (fen[0] == 0) {
            refuse_position("bad arguments", line);
            return;
        }
    } else if (tokens.count < 2 || !is(tokens.words[1], "startpos")) {
        refuse_position("bad arguments", line);
        return;
    }
    if (next < tokens.count && !is(tokens.words[next], "moves")) {
        refuse_position("bad arguments", line);
        return;
    }
    if (tokens.count - next - 1 > MAX_RECORDED_PLIES) {
        send("info string Error (too many moves): more than %d plies\n", MAX_RECORDED_PLIES);
        position_refused = true;
        return;
    }
    save_game_history();
    if (fen[0] == 0) {
        set_up_initial_position();
    } else if (set_position_from_fen(fen)) {
        position_refused = false;
        begin_game_history();
    } else {
        refuse_position("illegal position", fen);
        return;
    }
    for (int i = next + 1; i < tokens.count; ++i) {
        Move move = NO_MOVE;
        if (!find_legal_move(position, tokens.words[i], move)) {
            restore_saved_history();
            refuse_position("illegal move", tokens.words[i]);
            return;
        }
        play_recorded_move(move);
    }
}

// A non-negative decimal number and nothing else.
bool read_count(const char* text, long& value) {
    return read_integer(text, 0, LONG_MAX, value);
}

constexpr int OPTION_TEXT_SIZE = 1024; // an option's name or value (a path), terminator included

// The words from `first` up to `stop` (or the end) joined by single blanks into `out`
// (OPTION_TEXT_SIZE); the index after them, or -1 when they do not fit.
int join_words(const Tokens& tokens, int first, const char* stop, char* out) {
    std::size_t used = 0;
    out[0] = 0;
    int i = first;
    for (; i < tokens.count && (stop == nullptr || !is(tokens.words[i], stop)); ++i) {
        const std::size_t size = std::strlen(tokens.words[i]);
        if (used + size + 2 > OPTION_TEXT_SIZE)
            return -1;
        if (used > 0)
            out[used++] = ' ';
        std::memcpy(out + used, tokens.words[i], size + 1);
        used += size;
    }
    return i;
}

// Option names and the words of check and combo values are not case-sensitive in UCI.
bool same_name(const char* word, const char* name) {
    return strcasecmp(word, name) == 0;
}

// The Syzygy options, offered only by a build that reads the tables; false for another name or a
// bad value. A path that cannot be used is refused with a message and leaves no table loaded.
bool apply_syzygy_option(const char* name, const char* value, bool has_value, bool boolean) {
    long number = 0;
    if (same_name(name, "SyzygyPath") && has_value) {
        const char* problem = "";
        if (!set_syzygy_path(value, problem))
            send("info string Error (bad Syzygy path): %s; the engine plays without tables\n",
                 problem);
        return true;
    }
    if (same_name(name, "SyzygyProbeDepth") && has_value && read_count(value, number))
        return set_syzygy_probe_depth(number);
    if (same_name(name, "Syzygy50MoveRule") && boolean) {
        set_syzygy_fifty_move_rule(same_name(value, "true"));
        return true;
    }
    return false;
}

bool uci_chess960; // the option UCI_Chess960 as the GUI set it

// Chess960 as the option asks, when the chosen search plays it; the GUI hears when it does not.
void apply_chess960() {
    if (!set_chess960(uci_chess960))
        send("info string Error (modern search only): UCI_Chess960 needs the option Search set to "
             "modern; normal chess is played\n");
}

// "setoption name NAME [value VALUE]"; names and values may hold blanks.
bool apply_option(const Tokens& tokens) {
    char name[OPTION_TEXT_SIZE], value[OPTION_TEXT_SIZE];
    if (tokens.count < 3 || !is(tokens.words[1], "name"))
        return false;
    const int at = join_words(tokens, 2, "value", name);
    if (at < 0 || join_words(tokens, at + 1, nullptr, value) < 0)
        return false;
    const bool has_value = at < tokens.count;
    long number = 0;
    const bool boolean = has_value && (same_name(value, "true") || same_name(value, "false"));
    if (same_name(name, "OwnBook") && boolean) {
        own_book = same_name(value, "true");
        return true;
    }
    if (same_name(name, "UCI_LimitStrength") && boolean) {
        set_limit_strength(same_name(value, "true"));
        return true;
    }
    if (same_name(name, "UCI_Elo") && has_value && read_count(value, number))
        return set_strength_elo(number);
    if (same_name(name, "MultiPV") && has_value && read_count(value, number))
        return set_multipv(number);
    // The GUI tells whether it will ponder; the engine answers "go ponder" either way.
    if (same_name(name, "Ponder") && boolean)
        return true;
    if (same_name(name, "UCI_ShowWDL") && boolean) {
        set_show_wdl(same_name(value, "true"));
        return true;
    }
    if (same_name(name, "BookFile") && has_value) {
        // Some GUIs send an empty string as "<empty>".
        if (std::strcmp(value, "<empty>") == 0)
            value[0] = 0;
        const char* problem = "";
        if (!set_book_file(value, problem))
            send("info string Error (bad book file): %s: %s; the built-in book is used\n", value,
                 problem);
        return true;
    }
    if (tablebases_supported() && apply_syzygy_option(name, value, has_value, boolean))
        return true;
    if (same_name(name, "UCI_Chess960") && boolean) {
        uci_chess960 = same_name(value, "true");
        apply_chess960();
        return true;
    }
    if (same_name(name, "Search") && has_value && select_search(value)) {
        apply_chess960();
        return true;
    }
    if (same_name(name, "EvalFile") && has_value) {
        if (std::strcmp(value, "<empty>") == 0)
            value[0] = 0;
        const char* problem = "";
        if (!set_eval_file(value, problem))
            send("info string Error (bad network file): %s: %s; %s\n", value, problem,
                 network_kept());
        return true;
    }
    if (same_name(name, "Evaluation") && has_value)
        return select_evaluation(value);
    if (same_name(name, "Hash") && has_value && read_count(value, number))
        return set_hash_megabytes(number);
    if (same_name(name, "Move Overhead") && has_value && read_count(value, number))
        return set_move_overhead(number);
    if (same_name(name, "Threads") && has_value && read_count(value, number))
        return set_thread_count(number);
    if (same_name(name, "Clear Hash") && !has_value) {
        clear_modern_tables();
        return true;
    }
    return has_value && read_count(value, number) && set_tunable(name, number);
}

// A table size taken up now, so that "readyok" and the next "go" find the table ready; one
// that cannot be had is reported with the size the table keeps.
void ready_tables() {
    if (!chosen_search().ready_tables())
        send("info string Error (out of memory): the hash table keeps %d MB, the search %d "
             "threads\n",
             modern_table_megabytes(), modern_thread_count());
}

void set_option(const char* line, const Tokens& tokens) {
    if (!apply_option(tokens))
        send("info string Error (bad arguments): %s\n", line);
    else
        ready_tables();
}

// What "go" asks for; a field not given is -1.
struct GoRequest {
    long time[2] = {-1, -1};    // milliseconds left, index 1 White, 0 Black
    long increment[2] = {0, 0}; // milliseconds added per move
    long moves_to_go = 0;
    long move_time = -1;
    long depth = -1;
    long nodes = -1;
    long mate = -1;
    bool infinite = false;
    bool ponder = false;
    bool search_moves = false; // "searchmoves" given: only root_moves are searched
    Move root_moves[MAX_MOVES];
    int root_move_count = 0;
};

// The words of "go" that are not moves: a "searchmoves" list ends before the next of them.
constexpr const char* GO_WORDS[] = {"wtime",     "btime",    "winc",   "binc",
                                    "movestogo", "movetime", "depth",  "nodes",
                                    "mate",      "infinite", "ponder", "searchmoves"};

bool is_go_word(const char* word) {
    return std::any_of(std::begin(GO_WORDS), std::end(GO_WORDS),
                       [&](const char* go_word) { return is(word, go_word); });
}

// The moves of "searchmoves" from words[first], up to the next word of "go"; a word that is no
// legal move is refused with a message and left out. The index after the list.
int read_search_moves(const Tokens& tokens, int first, GoRequest& go) {
    go.search_moves = true;
    int i = first;
    for (; i < tokens.count && !is_go_word(tokens.words[i]); ++i) {
        Move move = NO_MOVE;
        if (!find_legal_move(position, tokens.words[i], move))
            send("info string Error (illegal move): %s is left out of searchmoves\n",
                 tokens.words[i]);
        else if (go.root_move_count < MAX_MOVES)
            go.root_moves[go.root_move_count++] = move;
    }
    return i;
}

bool read_go(const Tokens& tokens, GoRequest& go) {
    for (int i = 1; i < tokens.count; ++i) {
        const char* word = tokens.words[i];
        long* field = nullptr;
        if (is(word, "searchmoves")) {
            i = read_search_moves(tokens, i + 1, go) - 1;
            continue;
        }
        if (is(word, "wtime"))
            field = &go.time[WHITE];
        else if (is(word, "btime"))
            field = &go.time[BLACK];
        else if (is(word, "winc"))
            field = &go.increment[WHITE];
        else if (is(word, "binc"))
            field = &go.increment[BLACK];
        else if (is(word, "movestogo"))
            field = &go.moves_to_go;
        else if (is(word, "movetime"))
            field = &go.move_time;
        else if (is(word, "depth"))
            field = &go.depth;
        else if (is(word, "nodes"))
            field = &go.nodes;
        else if (is(word, "mate"))
            field = &go.mate;
        else if (is(word, "infinite"))
            go.infinite = true;
        else if (is(word, "ponder"))
            go.ponder = true;
        else
            return false;
        if (field != nullptr && (i + 1 >= tokens.count || !read_count(tokens.words[++i], *field)))
            return false;
    }
    return go.depth != 0 && go.nodes != 0 && go.mate != 0;
}

// The seconds this move may take under the GUI's clock for the side to move.
double clock_allotment(const GoRequest& go) {
    const int own = position.side_to_move == WHITE ? WHITE : BLACK;
    return uci_move_seconds(static_cast<double>(go.time[own]) / 1000.0,
                            static_cast<double>(go.increment[own]) / 1000.0, go.moves_to_go);
}

// After an endless or pondering search has ended by itself, "bestmove" waits for "stop" (or
// "ponderhit", or a command that stops the search implicitly); meanwhile lines are taken as
// during the search.
void wait_for_stop(bool endless) {
    char* line = waiting_line;
    while (!stop_received && !command_deferred() && (endless || pondering())) {
        // At the end of input the move is still given; the session's loop then ends.
        if (!read_session_line(line))
            return;
        run_uci_line_during_search(line);
    }
}

// The GUI's clock for the modern search's own time manager.
ClockState modern_clock(const GoRequest& go) {
    const int own = position.side_to_move == WHITE ? WHITE : BLACK;
    ClockState clock;
    clock.time_left_ms = go.time[own];
    clock.increment_ms = go.increment[own];
    clock.moves_to_go = static_cast<int>(go.moves_to_go);
    clock.move_time_ms = go.move_time;
    return clock;
}

// What "bestmove" says: the move, and the reply the engine expects when its line holds one.
struct UciAnswer {
    Move best = NO_MOVE;
    Move ponder = NO_MOVE;
};

// Whether the modern search answers this "go": the chosen one, or a limited strength's game move.
bool modern_answers(bool endless) {
    return is_modern(endless ? chosen_search() : playing_search());
}

// The book's move when OwnBook is on and the search is neither endless nor restricted to some
// moves or to a mate, else the search's, each with its last "info" line. The allotment is also
// the search's hard limit.
UciAnswer search_or_book(const GoRequest& request, double allotment, int depth_limit,
                         bool endless) {
    const bool free_choice = !endless && !request.search_moves && request.mate < 0;
    const Move book = book_move(own_book && free_choice);
    if (book.from != 0) {
        report_uci_book_move(book);
        return {book, NO_MOVE};
    }
    const EngineSearch& search = endless ? chosen_search() : playing_search();
    const UciSearchRequest search_request{allotment,
                                          modern_clock(request),
                                          depth_limit,
                                          endless,
                                          std::max(request.nodes, 0L),
                                          static_cast<int>(std::max(request.mate, 0L)),
                                          request.root_moves,
                                          request.root_move_count};
    const SearchResult result = search.uci_move(search_request);
    UciAnswer answer{result.move, NO_MOVE};
    // The reply expected is the line's second move, unless the first one ends the game.
    if (modern_answers(endless) && same_move_text(result.pv[0], result.move) &&
        line_up_to_draw(result.pv, result.pv_length, game_start_board()) >= 2)
        answer.ponder = result.pv[1];
    return answer;
}

// What only the modern search can do, named for the message that refuses it to the classic one;
// null when the request asks for none of it.
const char* modern_only_request(const GoRequest& request) {
    if (request.nodes > 0)
        return "nodes";
    if (request.mate > 0)
        return "mate";
    if (request.search_moves)
        return "searchmoves";
    return nullptr;
}

} // namespace

SearchResult classic_uci_move(const UciSearchRequest& request) {
    const SearchLimits limits{request.allotment, request.allotment,
                              deepest_iteration(request.allotment, request.depth_limit)};
    const SearchResult result = think(limits, UCI_HOOKS);
    if (result.unfinished)
        report_uci_unfinished(result);
    return result;
}

SearchResult modern_uci_move(const UciSearchRequest& request) {
    SearchLimits limits =
        modern_limits(request.endless ? ClockState{} : request.clock, request.depth_limit);
    limits.max_nodes = request.nodes;
    limits.mate_moves = request.mate_moves;
    limits.root_moves = request.root_moves;
    limits.root_move_count = request.root_move_count;
    return request.endless ? modern_search(limits) : modern_move(limits);
}

namespace {

// A "go" the engine cannot run as asked still gets its one "bestmove": a one-ply answer.
void answer_in_one_ply(GoRequest& request) {
    request = GoRequest{};
    request.depth = 1;
}

bool is_timed(const GoRequest& request) {
    const int own = position.side_to_move == WHITE ? WHITE : BLACK;
    return request.move_time >= 0 || request.time[own] >= 0;
}

// "infinite", or no limit at all: only "stop" ends the search.
bool is_endless(const GoRequest& request) {
    return request.infinite ||
           !(is_timed(request) || request.depth >= 0 || request.nodes >= 0 || request.mate >= 0);
}

void go(const char* line, const Tokens& tokens) {
    GoRequest request;
    if (!read_go(tokens, request)) {
        send("info string Error (bad arguments): %s\n", line);
        answer_in_one_ply(request);
    }
    if (!modern_answers(is_endless(request)) && modern_only_request(request) != nullptr) {
        send("info string Error (modern search only): %s needs the option Search set to "
             "modern\n",
             modern_only_request(request));
        answer_in_one_ply(request);
    }
    const bool timed = is_timed(request);
    const bool endless = is_endless(request);
    if (!modern_answers(endless) && multipv() > 1)
        send("info string Error (modern search only): MultiPV needs the option Search set to "
             "modern; one line is searched\n");
    double allotment = 0;
    if (request.infinite || !timed)
        allotment = ENDLESS_SECONDS;
    else if (request.move_time >= 0)
        allotment = static_cast<double>(request.move_time) / 1000.0 - MOVETIME_MARGIN_SECONDS;
    else
        allotment = clock_allotment(request);
    if (allotment < SHORTEST_ALLOTMENT)
        allotment = SHORTEST_ALLOTMENT;
    const int depth_limit =
        request.depth < 0 ? 0 : static_cast<int>(std::min<long>(request.depth, MAX_SEARCH_DEPTH));

    begin_search();
    stop_received = false;
    set_pondering(request.ponder);
    UciAnswer answer;
    if (position_refused)
        send("info string Error (no position to search): %s\n", line);
    else if (request.search_moves && request.root_move_count == 0)
        send("info string Error (no move to search): %s\n", line);
    else
        answer = search_or_book(request, allotment, depth_limit, endless);

    if (!command_deferred())
        wait_for_stop(endless);
    set_pondering(false);
    char text[MOVE_TEXT_LENGTH] = "0000";
    if (answer.best.from != 0)
        format_move(answer.best, text);
    if (answer.ponder.from == 0) {
        send("bestmove %s\n", text);
        return;
    }
    char reply[MOVE_TEXT_LENGTH];
    format_move(answer.ponder, reply);
    send("bestmove %s ponder %s\n", text, reply);
}

// --- The command table ---

int uci_command(const char*, const char*) {
    send_identity();
    return 1;
}

int isready_command(const char*, const char*) {
    ready_tables();
    send("readyok\n");
    return 1;
}

int ucinewgame_command(const char*, const char*) {
    start_position();
    return 1;
}

int position_command(const char* line, const char*) {
    set_position(line, line_tokens);
    return 1;
}

int go_command(const char* line, const char*) {
    go(line, line_tokens);
    return 1;
}

int setoption_command(const char* line, const char*) {
    set_option(line, line_tokens);
    return 1;
}

// The move pondered on was played: the search keeps to its time from now on.
int ponderhit_command(const char*, const char*) {
    set_pondering(false);
    return 1;
}

int stop_command(const char*, const char*) {
    stop_received = true;
    request_stop();
    return 1;
}

[[noreturn]] int quit_command(const char*, const char*) {
    std::exit(0);
}

// Accepted and ignored: this engine does not debug or register.
int ignored_command(const char*, const char*) {
    return 1;
}

// A command that needs the search to be over: the search stops, answers "bestmove", then the
// command runs.
void stop_search_for(const char* line) {
    defer_line(line);
    request_stop();
}

using enum Match;
using enum DuringSearch;

constexpr CommandRow UCI_ROWS[] = {
    {"uci", FIRST_WORD, ENDS_SEARCH, uci_command},
    {"isready", FIRST_WORD, AT_ONCE, isready_command},
    {"ucinewgame", FIRST_WORD, ENDS_SEARCH, ucinewgame_command},
    {"position", FIRST_WORD, ENDS_SEARCH, position_command},
    {"go", FIRST_WORD, ENDS_SEARCH, go_command},
    {"setoption", FIRST_WORD, ENDS_SEARCH, setoption_command},
    {"stop", FIRST_WORD, AT_ONCE, stop_command},
    {"quit", FIRST_WORD, AT_ONCE, quit_command},
    {"ponderhit", FIRST_WORD, AT_ONCE, ponderhit_command},
    {"debug", FIRST_WORD, AT_ONCE, ignored_command},
    {"register", FIRST_WORD, AT_ONCE, ignored_command},
};

// Runs a line of the session, during a search or not; a line with words that is no command is
// answered as unknown.
void run_uci_line(const char* line, bool during_search) {
    if (run_command(UCI_COMMANDS, line, during_search) == 0 && line[std::strspn(line, " \t")] != 0)
        send("info string Error (unknown command): %s\n", line);
}

void handle_line(const char* line) {
    split(line, line_tokens);
    run_uci_line(line, false);
}

} // namespace

const CommandTable UCI_COMMANDS{UCI_ROWS, static_cast<int>(sizeof UCI_ROWS / sizeof UCI_ROWS[0]),
                                stop_search_for, nullptr, nullptr};

void run_uci() {
    uci_mode = true;
    command_reader.set_storage(reader_storage, LONG_LINE_SIZE);
    new_game();
    send_identity();
    char* line = session_line;
    for (;;) {
        if (take_deferred_command(line)) {
            handle_line(line);
            continue;
        }
        if (!read_session_line(line))
            std::exit(0);
        handle_line(line);
    }
}

void run_uci_line_during_search(const char* line) {
    note_dropped_line();
    run_uci_line(line, true);
}

} // namespace tarvik
