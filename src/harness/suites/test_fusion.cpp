/*
 * Builds one check that raises the constellation of a monster's family in the save and compares
 * what Progress says the monster is worth before and after. The base EXP is read from the same
 * monster first, so the factors hold whatever a level 5 slime gives as fodder. An empty string is
 * a pass; other text is the failure.
 */
#include "harness/suites/test_fusion.h"

#include "engine/core/strings.h"
#include "services/progress.h"
#include "services/save_game.h"

namespace vt {

std::vector<SelfCheckSuite::Check> TestFusion::checks() {
    return {
        with_services("test_constellation_raises_fodder_exp",
                      [] {
                          SaveGame& sg = *save();
                          Progress& pr = *progress();
                          sg.reset();
                          Record monster = sg.add_monster("slime_wood_1", 5);
                          long long base = pr.material_exp(monster);
                          // Keyed by family, not by form: slime_wood covers slime_wood_1.
                          sg.data["constellations"] = {{"slime_wood", 4}};
                          long long boosted = pr.material_exp(monster);
                          if (boosted != base * 5)
                              return format("C4 = 4 extra copies: fodder EXP should be 5x (%lld -> %lld)", base,
                                            boosted);
                          sg.data["constellations"] = {{"slime_wood", 1}};
                          long long exp = pr.material_exp(monster), gold = pr.sell_value(monster);
                          // One copy gives 1 + 1 = 2 times the base.
                          if (exp != base * 2 || gold != 3000)
                              return format("C1 should double EXP and sell gold (exp %lld, gold %lld)", exp, gold);
                          return std::string();
                      }),
    };
}

}  // namespace vt
