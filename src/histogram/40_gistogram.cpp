#include "histogram/40_gistogram.hpp"

#include "io/prompt.hpp"

#include <string>

#include "histogram/41_norma.hpp"
#include "histogram/42_gist.hpp"
#include "io/console.hpp"

namespace nl {

void unit_40_gistogram(WorkingState& state, Io& io) {
  unit_41_norma(state, io);
  unit_42_gist(state, io);

  io.out.rec({"====================================================="});
  io.say(cp1251("ГИСТОРАММА СВЯЗЕЙ ПОСЧИТАНА И ЗАПИСАНА В ФАЙЛ RVD.TXT."));
  io.out.rec({"  "});
  // The second letter of "ЕE" is the Latin E: the text is kept byte for byte.
  io.say(cp1251("ПРОСМОТРИТЕ ЕE С ПОМОЩЬЮ ПРОГРАММЫ Barplot.rvd, ОПРЕДЕЛИТЕ "));
  io.say(cp1251("ПО НЕЙ ПОРОГИ, ОТДЕЛЯЮЩИЕ СУЩЕСТВЕННЫЕ СВЯЗИ ОТ НЕСУЩЕСТВЕННЫХ,"));
  io.say(cp1251("И ВНЕСИТЕ ИХ ВРУЧНУЮ В ФАЙЛ RV-POROG.TXT."));
  io.out.rec({"  "});
  io.say(cp1251("НЕ ЗАКРЫВАЙТЕ ЭТО ОКНО! ПОСЛЕ, ТОГО, КАК ПОРОГИ БУДУТ ВНЕСЕНЫ,"));
  // The same prompt as between matrix passes: "1" goes on, "2" ends the run.
  std::string answer = " ";
  ask_one_or_two(io, answer, Prompt::histogram_end);
}

}  // namespace nl
