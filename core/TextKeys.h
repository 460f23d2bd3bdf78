/*
 * Ties three things together by position: a TextKey value is the index of its name in
 * kTextKeyNames and of its text in a TranslateScript. TextKeyName goes from key to name by plain
 * indexing, and FindTextKey goes back through a map built from the same names. The enum, the count
 * and the name array therefore have to change together and in the same order. A name in the wrong
 * place still compiles, but links a field name to another key's text.
 */
#pragma once
// The keys of the text tables, in table order. A label or a rule reads the
// text of a key from the current TranslateScript.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace td {

// No enumerator has an explicit value, so they run from 0 without gaps, as array indexing needs. A
// key inserted in the middle raises the value of each key after it, so a stored number would then
// mean another key; the name stays the same.
enum class TextKey : uint16_t {
    // about is 0 and add is 2, so the text of add is the third element of a table.
    about, accept, add, add_friend, all_creeps_in_range, all_monsters_in_range, all_towers_in_range,
    all_your_facebook_friends_are, allied, area_of_search, as_anonymous, Attack_now, auto_equip, back, bounty,
    bullet, buy, by_email, cancel, Careful, cast_a_spell_every, casual, casual_match, challenge, chance,
    change, change_name, change_password, change_your_display, check_your_connection, check_your_internet,
    chocolate, city, closest, competitive, competitive_match, compl51, compl61, compl62, compl63, compl64,
    compl65, compl71, compl72, compl81, compl82, compl83, compl91, compl92, compl93, confirm, connect,
    // continue_ carries an underscore because continue is a C++ keyword. Its name string has the
    // underscore too, so a look-up of "continue" finds nothing.
    connected, connecting_to_the, connection_lost, continue_, cookies, Cool, country, damage, decline, defeat,
    // easy (68) is also the text GetLevelName falls back to for a level it does not list.
    disconnected, display_name, display_name_is, Dont_give_up, drop_medicinal_packs, duration, easy, effects,
    email, encyclopedia, endless, enemy, error, exit, facebook_login_error, facebook_menu, far, fire_rate,
    first, fixResolution, freezes_all_creeps, freezes_all_monsters, friends, friends_connected, fun,
    // Help (96) and help (97, next line) are separate keys that differ only in case, so a look-up
    // must not fold case.
    Game_is_hard, get_cookies, global, goes_into_a_state, gold, Good_game, Good_luck, hard, Have_fun, Help,
    help, here_you_can_link, Hi, HISTORY_HELLO_FELLOW, HISTORY_WHATS_YOUR_NICKNAME, history1, history2,
    // tutorial63 (109) sits between history62 and history7 here and in the name array. Moving it
    // beside the other tutorial keys means moving both entries.
    history3, history4, history5, history61, history62, tutorial63, history7, history8, Hold_this,
    I_immediately_regret_my_decision, income, insane, inventory, invite, invite_a_friend_to_play,
    invite_a_friend_to_your, invite_friends, item_store, join_room, join_the_discord, language, last, later,
    launches_a_missile_every, launches_a_powerful_bomb, launches_a_powerful_missile, learn, life, lifes,
    link_user, linked, loading, loading_session, login, login_facebook_first, login_to_your, market, match,
    match_found, match_not_found, matches, medium, MENU_MODE_CAMPAIGN, MENU_PLAY_WITH_BOTS,
    menu_while_searching_game, mode, money, monster, monsters, music, My_bad, New_meta, news, next, no, normal,
    // Ok (163), ok (164) and Okay (165) are three keys, each with a text of its own.
    of_your_total_gold, off, offline, Ok, ok, Okay, on, online, password_field_are, password_is_not,
    pending_requests, play, play_again, play_with, player_info, players_online, playing, please_update_your,
    please_wait_few_seconds, potions, precision, pulses, put_displayName, random, range, rank, rate, ratio,
    reason, recovers, regional, Regrets, reject, Relax, releases_a_profite, releases_pulses_of_fire, remove,
    // return_ follows the same rule as continue_: the underscore avoids the keyword and is part of
    // the name.
    report_bug, report_player, request_sent_successfully, restart, return_, reward, sandbox, search,
    search_player, searching, seconds, sell, send, sentGold, settings, share, share_on_facebook,
    shoots_all_the_creeps, shortcuts, signin, signup, skills, skip, slow, slow_and_stun_resistance, Sorry,
    Space_created, speed, spy, start, store, strong, stun_slow_and_hurt, stun_slow_hurt_monsters, targets,
    // Thanks (232) and thanks (233) are another pair told apart by case alone.
    Thanks, thanks, That_just_happened, the_account_has, the_email_password, the_email_supplied,
    the_old_password, the_opponent_had_a_connection, there_have_been, this_is_required, throw_several_stones,
    // The trick keys stand in text order, not number order: trick1 is 250, trick10 is 251 and
    // trick3 is 260. Adding to trick1 does not reach the trick of that number; go by name instead.
    time, to_facebook, tower, towers, toy, toys, training, trick1, trick10, trick11, trick12, trick13, trick14,
    trick15, trick16, trick21, trick22, trick3, trick4, trick5, trick6, trick7, trick8, trick9, tricks,
    // tutorial1 to tutorial9 do run in number order, from 273 to 281, so tutorial4 is 276.
    try_again, trying_to_connect, trying_to_reconnect, turret, tutorial, tutorial1, tutorial2, tutorial3,
    tutorial4, tutorial5, tutorial6, tutorial7, tutorial8, tutorial9, tutorialFinish, tutorialFinish2,
    ultra_hard, unable_to_connect, update, upgrade, user_name_or_password, victory, view,
    wait_for_your_friend_to_accept, waiting_enemy, waiting_for_your_friend, weak, weaponType, welcome,
    Well_done, Well_played, Whoops, win_rate, wins, write_a_message_to, yes, you_are_connected,
    you_are_disconnected, you_dont_have_facebook_friends, you_dont_have_friends_yet, Youare_doing_fine,
    // The last key has the value 312, one less than kTextKeyCount. A key added after it leaves the
    // existing values alone, but still needs a name at the end of the array and a higher count.
    your_friend_accept, your_friend_decline, your_game_is_out, your_opponent_is_disconnect,
};

// Has to be the last key's value plus one, since it sizes both the name array and the texts of
// each table. Too small a count fails to compile, as the array gets too many names. Too large a
// count compiles and leaves empty names at the end, which FindTextKey would index as a key.
constexpr int kTextKeyCount = 313;

// Key names by TextKey value; they are the field names of the text files.
inline constexpr std::array<std::string_view, kTextKeyCount> kTextKeyNames{
    "about", "accept", "add", "add_friend", "all_creeps_in_range", "all_monsters_in_range",
    "all_towers_in_range", "all_your_facebook_friends_are", "allied", "area_of_search", "as_anonymous",
    "Attack_now", "auto_equip", "back", "bounty", "bullet", "buy", "by_email", "cancel", "Careful",
    "cast_a_spell_every", "casual", "casual_match", "challenge", "chance", "change", "change_name",
    "change_password", "change_your_display", "check_your_connection", "check_your_internet", "chocolate",
    "city", "closest", "competitive", "competitive_match", "compl51", "compl61", "compl62", "compl63",
    "compl64", "compl65", "compl71", "compl72", "compl81", "compl82", "compl83", "compl91", "compl92",
    "compl93", "confirm", "connect", "connected", "connecting_to_the", "connection_lost", "continue_",
    "cookies", "Cool", "country", "damage", "decline", "defeat", "disconnected", "display_name",
    "display_name_is", "Dont_give_up", "drop_medicinal_packs", "duration", "easy", "effects", "email",
    "encyclopedia", "endless", "enemy", "error", "exit", "facebook_login_error", "facebook_menu", "far",
    "fire_rate", "first", "fixResolution", "freezes_all_creeps", "freezes_all_monsters", "friends",
    "friends_connected", "fun", "Game_is_hard", "get_cookies", "global", "goes_into_a_state", "gold",
    "Good_game", "Good_luck", "hard", "Have_fun", "Help", "help", "here_you_can_link", "Hi",
    "HISTORY_HELLO_FELLOW", "HISTORY_WHATS_YOUR_NICKNAME", "history1", "history2", "history3", "history4",
    "history5", "history61", "history62", "tutorial63", "history7", "history8", "Hold_this",
    "I_immediately_regret_my_decision", "income", "insane", "inventory", "invite", "invite_a_friend_to_play",
    "invite_a_friend_to_your", "invite_friends", "item_store", "join_room", "join_the_discord", "language",
    "last", "later", "launches_a_missile_every", "launches_a_powerful_bomb", "launches_a_powerful_missile",
    "learn", "life", "lifes", "link_user", "linked", "loading", "loading_session", "login",
    "login_facebook_first", "login_to_your", "market", "match", "match_found", "match_not_found", "matches",
    "medium", "MENU_MODE_CAMPAIGN", "MENU_PLAY_WITH_BOTS", "menu_while_searching_game", "mode", "money",
    "monster", "monsters", "music", "My_bad", "New_meta", "news", "next", "no", "normal", "of_your_total_gold",
    "off", "offline", "Ok", "ok", "Okay", "on", "online", "password_field_are", "password_is_not",
    "pending_requests", "play", "play_again", "play_with", "player_info", "players_online", "playing",
    "please_update_your", "please_wait_few_seconds", "potions", "precision", "pulses", "put_displayName",
    "random", "range", "rank", "rate", "ratio", "reason", "recovers", "regional", "Regrets", "reject", "Relax",
    "releases_a_profite", "releases_pulses_of_fire", "remove", "report_bug", "report_player",
    "request_sent_successfully", "restart", "return_", "reward", "sandbox", "search", "search_player",
    "searching", "seconds", "sell", "send", "sentGold", "settings", "share", "share_on_facebook",
    "shoots_all_the_creeps", "shortcuts", "signin", "signup", "skills", "skip", "slow",
    "slow_and_stun_resistance", "Sorry", "Space_created", "speed", "spy", "start", "store", "strong",
    "stun_slow_and_hurt", "stun_slow_hurt_monsters", "targets", "Thanks", "thanks", "That_just_happened",
    "the_account_has", "the_email_password", "the_email_supplied", "the_old_password",
    "the_opponent_had_a_connection", "there_have_been", "this_is_required", "throw_several_stones", "time",
    "to_facebook", "tower", "towers", "toy", "toys", "training", "trick1", "trick10", "trick11", "trick12",
    "trick13", "trick14", "trick15", "trick16", "trick21", "trick22", "trick3", "trick4", "trick5", "trick6",
    "trick7", "trick8", "trick9", "tricks", "try_again", "trying_to_connect", "trying_to_reconnect", "turret",
    "tutorial", "tutorial1", "tutorial2", "tutorial3", "tutorial4", "tutorial5", "tutorial6", "tutorial7",
    "tutorial8", "tutorial9", "tutorialFinish", "tutorialFinish2", "ultra_hard", "unable_to_connect", "update",
    "upgrade", "user_name_or_password", "victory", "view", "wait_for_your_friend_to_accept", "waiting_enemy",
    "waiting_for_your_friend", "weak", "weaponType", "welcome", "Well_done", "Well_played", "Whoops",
    "win_rate", "wins", "write_a_message_to", "yes", "you_are_connected", "you_are_disconnected",
    "you_dont_have_facebook_friends", "you_dont_have_friends_yet", "Youare_doing_fine", "your_friend_accept",
    "your_friend_decline", "your_game_is_out", "your_opponent_is_disconnect",
};

// Does no range check, so k must be one of the declared keys; a number cast to TextKey has to be
// below kTextKeyCount.
constexpr std::string_view TextKeyName(TextKey k) { return kTextKeyNames[static_cast<size_t>(k)]; }

// The key named exactly `name` (case-sensitive).
std::optional<TextKey> FindTextKey(std::string_view name);

}  // namespace td
