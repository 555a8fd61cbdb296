#!/usr/bin/env python3
"""Writes format_removals.tsv: requests to take a format away, built from verbs, formats, word
orders, negations, particles, predicates and prefixes, each beside the requests that add the same
format. Run it again after changing a list here; the test reads the file it writes.

Columns: spoken, kind, type, argument. A removal gives an undo naming the command that adds the
format; an adding request gives that command."""

from pathlib import Path

# Each format: the command that adds it, and the nouns a speaker calls it by.
FORMATS = {
    "make_heading": ["the heading", "the title", "the header", "that heading", "the headline"],
    "make_bold": ["the bold", "the bold formatting", "the bolding", "that bold"],
    "make_italic": ["the italics", "the italic formatting", "the italic", "those italics"],
    "make_bullet_list": ["the bullets", "the bullet points", "the bullet list", "those bullets"],
}

# Names without an article, as they follow "no" or "without" ("no bullets").
NAMES = {
    "make_heading": ["heading", "title", "header"],
    "make_bold": ["bold", "bold text", "bolding"],
    "make_italic": ["italics", "italic text"],
    "make_bullet_list": ["bullets", "bullet points", "bullet list"],
}

# What the text is said to be in the format ("a heading", "bold", "in italics").
COMPLEMENTS = {
    "make_heading": ["a heading", "a title", "a header"],
    "make_bold": ["bold", "bolded"],
    "make_italic": ["italic", "italicized"],
    "make_bullet_list": ["a bullet list", "bullet points", "a list"],
}

# A verb that takes the object after it.
VERBS = ["remove", "delete", "drop", "lose", "kill", "ditch", "scrap", "get rid of", "strip",
         "take out", "take off", "take away", "turn off", "switch off", "cut", "undo",
         "do away with", "eliminate", "clear", "skip", "omit"]

# A verb whose particle follows the object.
PARTICLE_VERBS = [("take", "off"), ("take", "out"), ("take", "away"), ("get", "out"),
                  ("turn", "off"), ("switch", "off"), ("strip", "out"), ("pull", "out"),
                  ("strip", "off"), ("knock", "off")]

OPENINGS = ["", "please ", "okay ", "can you ", "go ahead and ", "just "]
CLOSINGS = ["", " please", " now", " from this", " for me"]

# How the format is negated; {n} is its name, {c} its complement.
NEGATIONS = ["no {n}", "no more {n}", "without the {n}", "I don't want it as {c}",
             "make it not {c}", "I don't want any {n}", "it shouldn't be {c}", "no {n} please",
             "don't make it {c}", "I don't need the {n} anymore", "not {c}",
             "leave it without {n}", "no longer {c}", "I don't want this to be {c}",
             "I don't like the {n}", "enough with the {n}", "I'd rather not have {c}",
             "no need for {n}"]

PREDICATES = ["{o} should go", "{o} has to go", "{o} needs to go", "{o} can go",
              "{o} must go", "{o} has got to go", "{o} should come off", "{o} needs to come out",
              "{o} is not needed", "{o} isn't necessary"]

# Orders that add each format, negated as a whole ("don't bold it").
ORDERS = {
    "make_heading": ["make it a heading", "turn this into a title", "format it as a header"],
    "make_bold": ["bold it", "make this bold", "put that in bold"],
    "make_italic": ["italicize this", "put it in italics", "make that italic"],
    "make_bullet_list": ["bullet it", "make it a bullet list", "turn this into bullet points"],
}
NEGATED_ORDERS = ["don't {o}", "do not {o}", "please don't {o}", "I really don't want you to {o}"]

STOPS = ["stop making it {c}", "stop using {n}", "quit making it {c}", "stop the {n}"]

PREFIXES = {
    "make_bold": ["un-bold it", "unbold that", "unbold the title", "de-bold this"],
    "make_italic": ["de-italicize it", "unitalicize this", "un-italic that", "deitalicise it"],
    "make_bullet_list": ["un-bullet it", "de-bullet this list", "unbullet these"],
    "make_heading": ["un-heading it", "de-title it"],
}

# Requests that add each format, including those with removal-looking neighbours.
ADDING = {
    "make_heading": ["make it a heading", "turn this into a heading", "make that the title",
                     "format it as a header", "add a heading", "make this a heading please",
                     "I want it as a heading", "okay make it a heading so it stands out",
                     "set it as the title", "make it a heading without the bold",
                     "put a heading on it", "can you make this a header", "add a title",
                     "take this and make it a heading"],
    "make_bold": ["make it bold", "bold it", "bold this", "put it in bold", "make this bold",
                  "set that in bold", "please make it bold", "turn it bold",
                  "make it bold not italic", "bold the title", "turn the heading bold"],
    "make_italic": ["put it in italics", "italicize this", "make it italic", "make that italic",
                    "set it in italics", "italicize it please", "format this in italics",
                    "italics please"],
    "make_bullet_list": ["go ahead and make that a bullet list", "make it a bullet list",
                         "turn this into bullet points", "add bullets", "bullet these",
                         "make it a list", "put this in bullet points",
                         "make it a bullet list without the numbers",
                         "break this into bullet points", "turn it into a list",
                         "format as bullet list", "get this into bullet points",
                         "lay it out as a bullet list"],
}

# Requests whose removal verb or particle takes away something else than the format they name as
# the result ("pull out the key points as bullets").
RESULT_VERBS = ["pull out", "take out", "get out", "cut", "drop", "strip out"]
RESULT_OBJECTS = ["the key points", "the main ideas", "the action items", "the steps"]
RESULTS = {"make_heading": ["as a heading", "as the title", "into a heading"],
           "make_bullet_list": ["as bullets", "into bullet points", "as a bullet list",
                                "into bullets"]}


def forms(fmt, turn):
    names, complements = NAMES[fmt], COMPLEMENTS[fmt]
    return {"n": names[turn % len(names)], "c": complements[turn % len(complements)]}


def rows():
    out = []
    formats = list(FORMATS)
    for v, verb in enumerate(VERBS):
        for f, fmt in enumerate(formats):
            nouns = FORMATS[fmt]
            noun = nouns[(v + f) % len(nouns)]
            opening = OPENINGS[(v + 2 * f) % len(OPENINGS)]
            closing = CLOSINGS[(v + f) % len(CLOSINGS)]
            out.append((f"{opening}{verb} {noun}{closing}", "verb", fmt))
    for v, (verb, particle) in enumerate(PARTICLE_VERBS):
        for f, fmt in enumerate(formats):
            nouns = FORMATS[fmt]
            noun = nouns[(v + f) % len(nouns)]
            source = " of it" if particle != "away" else " from it"
            spoken = f"{verb} {noun} {particle}" + ("" if (v + f) % 3 else source)
            out.append((spoken, "particle", fmt))
    for v, (verb, particle) in enumerate(PARTICLE_VERBS):
        fmt = formats[v % len(formats)]
        name = forms(fmt, v)["n"]
        out.append((f"{verb} {name} {particle}", "particle", fmt))
        out.append((f"{name} {particle} please", "particle", fmt))
    for n, negation in enumerate(NEGATIONS):
        for f, fmt in enumerate(formats):
            out.append((negation.format(**forms(fmt, n + f)), "negation", fmt))
    for n, negation in enumerate(NEGATED_ORDERS):
        for f, fmt in enumerate(formats):
            order = ORDERS[fmt][(n + f) % len(ORDERS[fmt])]
            out.append((negation.format(o=order), "negation", fmt))
    for p, predicate in enumerate(PREDICATES):
        for f, fmt in enumerate(formats):
            nouns = FORMATS[fmt]
            out.append((predicate.format(o=nouns[(p + f) % len(nouns)]), "predicate", fmt))
    for s, stop in enumerate(STOPS):
        for f, fmt in enumerate(formats):
            out.append((stop.format(**forms(fmt, s + f)), "stop", fmt))
    for fmt, spoken_forms in PREFIXES.items():
        out += [(spoken, "prefix", fmt) for spoken in spoken_forms]
    removals = [(s, k, "undo", fmt) for s, k, fmt in out]
    adding = [(s, "adding", fmt, "") for fmt, forms in ADDING.items() for s in forms]
    for v, verb in enumerate(RESULT_VERBS):
        for f, (fmt, results) in enumerate(RESULTS.items()):
            thing = RESULT_OBJECTS[(v + f) % len(RESULT_OBJECTS)]
            adding.append((f"{verb} {thing} {results[(v + 2 * f) % len(results)]}", "adding", fmt,
                           ""))
    return removals + adding


def main():
    target = Path(__file__).with_name("format_removals.tsv")
    lines = ["# Written by generate_format_removals.py; spoken, kind, type, argument."]
    seen = set()
    for spoken, kind, command, argument in rows():
        if spoken not in seen:
            seen.add(spoken)
            lines.append(f"{spoken}\t{kind}\t{command}\t{argument}")
    target.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
