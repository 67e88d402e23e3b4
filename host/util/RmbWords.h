#pragma once

#include <QString>

// An amount in Chinese capital money words, as the contract forms write it beside each amount:
// 446895 -> "肆拾肆万陆仟捌佰玖拾伍元整", 1005.07 -> "壹仟零伍元零柒分", 0.5 -> "伍角整".
//
// `group` is the number of digits between two scale words; only 4 (the Chinese scale: 万, 亿,
// 万亿) is known, any other value gives an empty text. `decimals` is how far the words go below the
// yuan: 0 whole yuan, 1 jiao, 2 fen (more counts as 2, less as 0); the amount is rounded to it, a
// half to the even neighbour. "整" closes words that stop at 元 or 角. An empty text, a text that
// is not a number, or an amount of 10^16 yuan or more gives an empty text.
QString RMBTOP(const QString& amount, int group, int decimals);
