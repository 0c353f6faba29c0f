/*
 * Tells the user to edit the thresholds file, then waits for the answer; the caller's loop has no
 * exit of its own, so a normal return leads to another matrix pass.
 */
#include "driver/00_razvilka.hpp"

#include "io/prompt.hpp"

namespace nl {

void unit_00_razvilka(Io& io, std::string& answer) {
  io.out.rec({"====================================================="});
  io.say(cp1251("ЕСЛИ ХОТИТЕ ПОСЧИТАТЬ МАТРИЦУ СВЯЗЕЙ ПРИ ДРУГИХ"));
  io.say(cp1251("ЗНАЧЕНИЯХ ПОРОГОВ, ТО ЕЩЕ РАЗ ПОСМОТРИТЕ ГИСТОРАММУ "));
  io.say(cp1251("СВЯЗЕЙ, ЗАПУСТИВ Barplot.rvd, ЗАНОВО ОПРЕДЕЛИТЕ ПОРОГИ, "));
  io.say(cp1251("И ВНЕСИТЕ ИХ ВРУЧНУЮ В ФАЙЛ RV-POROG.TXT."));
  io.out.rec({"  "});
  io.say(cp1251("НЕ ЗАКРЫВАЙТЕ ЭТО ОКНО! ПОСЛЕ, ТОГО, КАК ПОРОГИ БУДУТ ВНЕСЕНЫ,"));
  ask_one_or_two(io, answer, Prompt::branch);
}

}  // namespace nl
