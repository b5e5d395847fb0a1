#!/usr/bin/env python3
"""Writes lumivex-cli's manual page and its bash completion from the program's own help.

    cli_docs.py PROGRAM MAN_TEMPLATE MAN_OUT COMPLETION_OUT DATE

PROGRAM runs with --help and --version under the C locale (English). Its help is read as
the program lays it out:

    usage: lumivex-cli COMMAND [ARGS...]
    <blank>
    commands:
      NAME USAGE              a command: its name, then its words
          SUMMARY             what it does (one line)
    ...
    options:
      --help, -h              an option of lumivex-cli itself
          SUMMARY
    <blank>
    exit status: ...          any other paragraph

In a command's usage, "--name" followed by a word that is not an option or a bracket is an
option taking a value (DIR: a folder, F or FILE: a file); alternatives " | " at the top
level that all begin with a lower-case word are sub-commands (batch detect|write-text...).
Both outputs follow the commands the program has, so they never drift from it.
"""
import os
import re
import subprocess
import sys


def run_help(program, *args):
    env = dict(os.environ, LC_ALL="C", LANG="C", LANGUAGE="")
    env.pop("LC_MESSAGES", None)
    done = subprocess.run([program, *args], env=env, capture_output=True, text=True, check=True)
    return done.stdout


def top_level_split(text, separator=" | "):
    """text split at separator where no bracket or parenthesis is open."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "[(":
            depth += 1
        elif c in "])":
            depth -= 1
        elif depth == 0 and text.startswith(separator, i):
            parts.append(text[start:i])
            i += len(separator)
            start = i
            continue
        i += 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


def options_of(usage):
    """The options a usage names, in order: [(name, value word or None)]."""
    found = []
    words = usage.split()
    for i, word in enumerate(words):
        for name in re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", word):
            value = None
            if word.rstrip("])").endswith(name) and i + 1 < len(words):
                following = words[i + 1]
                if not following.startswith(("-", "[", "(", "|")):
                    value = following.rstrip("])")
            if name not in [n for n, _ in found]:
                found.append((name, value))
    return found


class Help:
    def __init__(self, text):
        lines = text.rstrip("\n").split("\n")
        self.usage = lines[0]
        self.commands = []  # (name, usage, summary)
        self.options = []   # (term, summary)
        self.notes = []     # other paragraphs
        entry = None
        for line in lines[1:]:
            if not line.strip():
                entry = None
            elif line.startswith("      ") and entry is not None:
                entry[-1] = (entry[-1] + " " + line.strip()).strip()
            elif line.startswith("  ") and not line.startswith("   "):
                term = line.strip()
                if term.startswith("-"):
                    entry = [term, ""]
                    self.options.append(entry)
                else:
                    name, _, usage = term.partition(" ")
                    entry = [name, usage, ""]
                    self.commands.append(entry)
            elif not line.startswith(" ") and line.rstrip().endswith(":"):
                entry = None  # a section's heading
            else:
                entry = None
                self.notes.append(line.strip())
        if not self.commands:
            sys.exit("cli_docs.py: no commands in the program's help")

    def subcommands(self, usage):
        alternatives = top_level_split(usage)
        if len(alternatives) < 2 or not all(re.match(r"[a-z][a-z0-9-]*( |$)", a) for a in alternatives):
            return []
        return [(a.split()[0], a.partition(" ")[2]) for a in alternatives]

    def global_options(self):
        return [word for term, _ in self.options for word in re.findall(r"-{1,2}[a-z][a-z0-9-]*", term)]


# --- Manual page -------------------------------------------------------------------------

def roff(text):
    """text as running roff: backslashes and minus signs escaped, no line begins a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text)


def roff_usage(usage):
    """A usage in roff: upper-case placeholders in italics, the rest in bold."""
    out = []
    for token in re.split(r"(\s+|[\[\]()|]|\.\.\.)", usage):
        if not token:
            continue
        if token.isspace() or token in "[]()|" or token == "...":
            out.append(roff(token))
        elif re.fullmatch(r"[A-Z][A-Z0-9_]*", token):
            out.append("\\fI" + roff(token) + "\\fR")
        else:
            out.append("\\fB" + roff(token) + "\\fR")
    return "".join(out)


def man_page(help_, template, version, date):
    commands = []
    for name, usage, summary in help_.commands:
        # A command with sub-commands gets one line for each (.TQ: a further tag line).
        forms = [" ".join(s) for s in help_.subcommands(usage)] or [usage]
        for i, form in enumerate(forms):
            commands += [".TQ" if i else ".TP", "\\fB%s\\fR %s" % (roff(name), roff_usage(form))]
        commands.append(roff(summary))
    options = []
    for term, summary in help_.options:
        options += [".TP", ", ".join("\\fB%s\\fR" % roff(t.strip()) for t in term.split(",")), roff(summary)]
    exit_status = []
    for note in help_.notes:
        exit_status += [roff(re.sub(r"^exit status:\s*", "", note)), ".PP"]
    fills = {
        "@VERSION@": version,
        "@DATE@": date,
        "@COMMANDS@": "\n".join(commands),
        "@OPTIONS@": "\n".join(options),
        "@EXIT_STATUS@": "\n".join(exit_status[:-1]),
    }
    page = template
    for key, value in fills.items():
        page = page.replace(key, value)
    return page


# --- Bash completion -----------------------------------------------------------------------

def shell_words(words):
    return " ".join(words)


def completion(help_):
    cases = []
    for name, usage, _ in help_.commands:
        subs = help_.subcommands(usage)
        lines = ["        %s)" % name]
        if subs:
            lines.append("            if [ \"$COMP_CWORD\" -eq 2 ]; then")
            lines.append("                COMPREPLY=($(compgen -W '%s' -- \"$cur\")); return" %
                         shell_words(s for s, _ in subs))
            lines.append("            fi")
            lines.append("            case ${COMP_WORDS[2]} in")
            for sub, sub_usage in subs:
                lines.append("                %s) _lumivex_cli_words '%s' '%s' ;;" %
                             (sub, *option_words(sub_usage)))
            lines.append("                *) _lumivex_cli_words '' '' ;;")
            lines.append("            esac")
        else:
            lines.append("            _lumivex_cli_words '%s' '%s'" % option_words(usage))
        lines.append("            ;;")
        cases += lines
    return COMPLETION % {
        "commands": shell_words(name for name, _, _ in help_.commands),
        "globals": shell_words(help_.global_options()),
        "cases": "\n".join(cases),
    }


def option_words(usage):
    """The options of a usage, and those taking a value as name=KIND (dir, file or other)."""
    options = options_of(usage)
    valued = []
    for name, value in options:
        if value is None:
            continue
        kind = "dir" if value == "DIR" else "file" if value in ("F", "FILE") else "other"
        valued.append("%s=%s" % (name, kind))
    return shell_words(n for n, _ in options), shell_words(valued)


COMPLETION = r"""# bash completion for lumivex-cli, made from its --help when it was built.

# Completes the word under the cursor for a command whose options are $1 and whose options
# taking a value are $2 (name=dir, name=file or name=other); every other word is a path.
_lumivex_cli_words()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} valued i
    # After a lone "--" every word is a path.
    for ((i = 2; i < COMP_CWORD; i++)); do
        if [ "${COMP_WORDS[i]}" = "--" ]; then
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
        fi
    done
    for valued in $2; do
        if [ "$prev" = "${valued%%%%=*}" ]; then
            case ${valued#*=} in
                dir) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
                file) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
                *) COMPREPLY=() ;;
            esac
            return
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$1 --help" -- "$cur"))
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_lumivex_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W '%(commands)s %(globals)s' -- "$cur"))
        return
    fi
    case ${COMP_WORDS[1]} in
%(cases)s
    esac
}
complete -F _lumivex_cli lumivex-cli
"""


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    program, template_path, man_out, completion_out, date = sys.argv[1:]
    help_ = Help(run_help(program, "--help"))
    version = run_help(program, "--version").split()[-1]
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    for path, text in ((man_out, man_page(help_, template, version, date)), (completion_out, completion(help_))):
        with open(path + ".part", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
