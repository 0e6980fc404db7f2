#!/usr/bin/python3
# The integration step worked with exact fractions, apart from the program's code: every operation rounded
# to a 64-bit significand (to nearest, ties to even), every stored value then rounded to a double once,
# the force constant 0.06515625 rounded to 64 bits. It gives the hexadecimal values that
# IntegrationStepTest and ExportRunTest expect, and shows that summing any one acceleration component in
# double (its product and its sum each rounded to a double) would give others.
#
#   python3 tests/support/ExactStep.py    prints the values of both tests and what each summing in double
#                                         changes; about a minute

import math
import sys
from fractions import Fraction

# The four accumulator updates of a pair (i, j), by the body and component they add to.
UPDATES = ("ai.x", "ai.y", "aj.x", "aj.y")


def rounded(value, bits):
    """value rounded to `bits` significant bits, to nearest, ties to even; no exponent limits."""
    if value == 0:
        return Fraction(0)
    sign = -1 if value < 0 else 1
    value = abs(value)
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    if Fraction(2) ** exponent > value:
        exponent -= 1
    scaled = value * Fraction(2) ** (bits - 1 - exponent)  # in [2^(bits-1), 2^bits)
    whole = math.floor(scaled)
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return sign * whole / Fraction(2) ** (bits - 1 - exponent)


def extended(value):
    return rounded(value, 64)


def double(value):
    # Well within the range of normal doubles here, so no exponent limits are needed.
    assert value == 0 or Fraction(2) ** -1022 <= abs(value) < Fraction(2) ** 1024, value
    return rounded(value, 53)


def extended_sqrt(value):
    """The square root of value, rounded to 64 significant bits."""
    assert value > 0
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    if Fraction(2) ** exponent > value:
        exponent -= 1
    scale = 63 - exponent // 2  # the root times 2^scale lies in [2^63, 2^64)
    square = value * Fraction(4) ** scale
    root = math.isqrt(math.floor(square))
    half = Fraction(2 * root + 1, 2) ** 2
    if square > half or (square == half and root % 2 == 1):
        root += 1
    return Fraction(root) / Fraction(2) ** scale


FORCE_CONSTANT = extended(Fraction("0.06515625"))
CLOSE_APPROACH_DISTANCE = 5


class State:
    """Bodies from 0; velocities in lengths per step. Decimals given become the doubles nearest them."""

    def __init__(self, positions, start_velocities, masses):
        self.positions = [[double(Fraction(c)) for c in p] for p in positions]
        self.velocities = [[double(Fraction(c)) / 32 for c in v] for v in start_velocities]
        self.masses = [double(Fraction(m)) for m in masses]
        self.accelerations = [[Fraction(0), Fraction(0)] for _ in positions]


def distance(a, b):
    dx = extended(a[0] - b[0])
    dy = extended(a[1] - b[1])
    return double(extended_sqrt(extended(extended(dx * dx) + extended(dy * dy))))


def step(state, in_double=None):
    """One step of state; in_double names the one accumulator update summed in double, or None."""
    count = len(state.positions)
    p, v, m, a = state.positions, state.velocities, state.masses, state.accelerations
    for acceleration in a:
        acceleration[:] = [Fraction(0), Fraction(0)]

    def accumulate(update, total, force, mass, sign):
        if update == in_double:
            return double(total + sign * double(force * mass))
        return double(extended(total + sign * extended(force * mass)))

    for i in range(count):
        for j in range(i + 1, count):
            d = distance(p[i], p[j])
            assert d >= CLOSE_APPROACH_DISTANCE, "a close approach"
            k = double(extended(FORCE_CONSTANT / extended(extended(d * d) * d)))
            f = [double(extended(extended(p[j][c] - p[i][c]) * k)) for c in (0, 1)]
            for c, axis in ((0, "x"), (1, "y")):
                a[i][c] = accumulate("ai." + axis, a[i][c], f[c], m[j], +1)
            for c, axis in ((0, "x"), (1, "y")):
                a[j][c] = accumulate("aj." + axis, a[j][c], f[c], m[i], -1)
    for b in range(count):
        v[b] = [double(extended(v[b][c] + a[b][c])) for c in (0, 1)]
        p[b] = [double(extended(p[b][c] + v[b][c])) for c in (0, 1)]


def hex_of(value):
    return float(value).hex()


# --- IntegrationStepTest: body 1 pulled by bodies 2 and 3, and so on.


def three_bodies():
    return State(
        positions=[("16.0", "58.7"), ("98.8", "31.6"), ("-50.0", "95.4")],
        start_velocities=[("7.1", "-8.9"), ("8.4", "2.7"), ("-4.8", "-0.5")],
        masses=["974.4", "2347.1", "1259.6"],
    )


def one_step(in_double=None):
    state = three_bodies()
    step(state, in_double)
    values = {}
    for b in range(3):
        for c, axis in ((0, "x"), (1, "y")):
            values[f"a{b + 1}.{axis}"] = state.accelerations[b][c]
        for c, axis in ((0, "x"), (1, "y")):
            values[f"p{b + 1}.{axis}"] = state.positions[b][c]
    return values


# --- ExportRunTest: scenes/osmica.nbl, three bodies of mass 2110, each pulled by the other two. Its cells
# are whole numbers, which the scene's reading gives exactly.


def osmica():
    return State(
        positions=[(151, -38), (-151, 38), (0, 0)],
        start_velocities=[(14, 13), (14, 13), (-28, -26)],
        masses=[2110, 2110, 2110],
    )


# Summing ai.x in double changes every row from step 100 on, ai.y from 700, aj.x from 1100, aj.y from 1800.
OSMICA_ROWS = (1000, 2000)


def osmica_rows(in_double=None):
    """Each row of OSMICA_ROWS: the step, then per body x, y, vx and vy as the table gives them."""
    state = osmica()
    rows = []
    for n in range(1, OSMICA_ROWS[-1] + 1):
        step(state, in_double)
        if n in OSMICA_ROWS:
            rows.append((n, [q + [c * 32 for c in w] for q, w in zip(state.positions, state.velocities)]))
    return rows


def check_against_worked_values():
    # The first step from the two default bodies, as IntegrationStepTest has long worked it out.
    state = State(positions=[(0, 0), (150, 0)], start_velocities=[(0, 0), (0, 15)], masses=[2000, 1])
    step(state)
    assert hex_of(state.accelerations[0][0]) == "0x1.84ac136076a9fp-19"
    assert hex_of(state.accelerations[1][0]) == "-0x1.7b900aec33e1fp-8"
    assert hex_of(state.positions[1][0]) == "0x1.2bfd08dfea27ap+7"


def main():
    check_against_worked_values()
    print("IntegrationStepTest, three bodies after one step:")
    exact = one_step()
    for name, value in exact.items():
        print(f"  {name} {hex_of(value)}  # {float(value):.6g}")
    for update in UPDATES:
        changed = [name for name, value in one_step(update).items() if value != exact[name]]
        print(f"  {update} summed in double changes {', '.join(changed) or 'nothing'}")
        assert changed, update
    print("ExportRunTest, scenes/osmica.nbl:")
    rows = osmica_rows()
    for n, bodies in rows:
        for b, fields in enumerate(bodies):
            print(f"  {{{n}, {b + 1}, {', '.join(hex_of(c) for c in fields)}}},")
    for update in UPDATES:
        changed = [n for (n, bodies), other in zip(rows, osmica_rows(update)) if bodies != other[1]]
        print(f"  {update} summed in double changes the rows of steps {', '.join(map(str, changed)) or 'none'}")
        assert changed, update


if __name__ == "__main__":
    sys.exit(main())
