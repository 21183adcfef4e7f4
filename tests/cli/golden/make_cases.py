#!/usr/bin/env python3
"""Writes cases.txt: the command lines of the recorded batch outputs.

One case per line, its arguments separated by tabs; a backslash escapes a
tab (\\t), a carriage return (\\r), a line feed (\\n) and itself (\\\\).
The seed is fixed, so the file is the same at every run.
"""
import random

KEYS = {
    "vac_min": "88", "vac_max": "269", "f_line": "47", "vo_rated": "32", "po_rated": "60",
    "po_surge": "100", "t_surge": "0.01", "t_surge_period": "10", "fsw": "100", "efficiency": "0.85",
    "t_bridge": "3.5", "c_bulk": "150", "vds": "650", "k1": "0.85", "vdo": "200", "k2": "0.85",
    "vd": "0.6", "dm": "0.7", "n": "4", "vac_critical": "140", "ae": "80", "bmax": "0.35", "vaux": "15",
    "bobbin": "EE28", "bw": "7.8", "h": "3.6", "mtl": "63", "np": "0", "pri_layers": "3", "pri_awg": "30",
    "pri_parallel": "1", "ns": "10", "sec_layers": "3", "sec_awg": "29", "sec_parallel": "1",
    "vac": "88", "rds_on": "1.6", "r_sense": "0.1",
}
ODD = ["abc", "", "0", "-5", "1e40", "1e400", "1,5", " 12", "7.8\r\n", "-", ".", "2e-3", "3.0.1", "0x10",
       "99999999", "1.5e", "½"]


def value(rng, default):
    r = rng.random()
    if r < 0.2:
        return rng.choice(ODD)
    try:
        base = float(default)
    except ValueError:
        return rng.choice(["EE19", "", "x"])
    if base == 0:
        base = rng.choice([20, 40, 60])
    factor = rng.choice([0.1, 0.3, 0.5, 0.8, 0.9, 1.1, 1.25, 1.5, 2, 3, 10])
    text = "%.4g" % (base * factor)
    return text


def escape(arg):
    return arg.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def main():
    rng = random.Random(10)
    cases = [["design", "--format", "json"], ["design"], ["keys"], ["keys", "--format", "json"]]
    names = list(KEYS)
    for i in range(300):
        args = ["design", "--format", "text" if i % 15 == 0 else "json"]
        for _ in range(rng.randint(1, 6)):
            key = rng.choice(names)
            args += ["--set", key + "=" + value(rng, KEYS[key])]
        cases.append(args)
    sweeps = [["vac", "60", "300", "10"], ["n", "2", "8", "0.5"], ["pri_awg", "20", "40", "1"],
              ["sec_awg", "20", "40", "1"], ["fsw", "20", "200", "20"], ["po_rated", "10", "160", "10"],
              ["bmax", "0.1", "0.9", "0.1"], ["vac_critical", "40", "300", "20"]]
    for s in sweeps:
        cases.append(["sweep"] + s)
    cases.append(["sweep", "vac_min", "70", "100", "5", "--set", "n=abc"])
    cases.append(["sweep", "bw", "3", "9", "1", "--set", "sec_awg=33"])
    # {plot} stands for a file the test writes and then reads back.
    cases.append(["sweep", "vac", "60", "300", "20", "--plot", "{plot}"])
    # The control-name columns with exact texts, as every sweep gave them before.
    cases.append(["sweep", "vac", "60", "300", "10", "--columns", "exact"])
    cases.append(["sweep", "bw", "3", "9", "1", "--set", "sec_awg=33", "--columns", "exact"])
    with open("cases.txt", "w", newline="\n") as f:
        for c in cases:
            f.write("\t".join(escape(a) for a in c) + "\n")


if __name__ == "__main__":
    main()
