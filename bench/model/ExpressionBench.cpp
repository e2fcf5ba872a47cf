// Evaluation of realistic formulas per frame: our compiled programs against muparser's
// bytecode, both with their variables bound once and new values written before each pass.
#include "plugin/model/Formula.h"
#include "plugin/model/MathParser.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// One formula in both languages, over the variables it names.
struct BenchFormula {
    // The formula in this program's syntax: IF, |, & and =.
    const char* ours;
    // The same formula in muparser's syntax: ?:, ||, && and ==, with _pi.
    const char* muparser;
    // The order matters: variable v gets valueOf(v, pass) and is bound at index v in both
    // evaluators.
    std::vector<std::string> variables;
};

// The static list is built on first call, and every benchmark iterates it in the same order, so
// index f names the same formula in both vectors.
const std::vector<BenchFormula>& formulas() {
    static const std::vector<BenchFormula> list = {
        {"IF(ALT > TGT + 200, MIN(VSMAX, (ALT - TGT) * 0.5 + 300), IF(ALT < TGT - 200, -MIN(VSMAX, (TGT - "
         "ALT) * "
         "0.5 + 300), (TGT - ALT) * 1.5))",
         "ALT > TGT + 200 ? min(VSMAX, (ALT - TGT) * 0.5 + 300) : (ALT < TGT - 200 ? -min(VSMAX, (TGT - ALT) "
         "* 0.5 "
         "+ 300) : (TGT - ALT) * 1.5)",
         {"ALT", "TGT", "VSMAX"}},
        {"ROUND((N1 + N2) / 2 * 10) / 10 + IF(N1 - N2 > 5 | N2 - N1 > 5, 1000, 0) + MAX(N1, N2, N3) - "
         "MIN(N1, N2, N3)",
         "round((N1 + N2) / 2 * 10) / 10 + ((N1 - N2 > 5 || N2 - N1 > 5) ? 1000 : 0) + max(N1, N2, N3) - "
         "min(N1, N2, "
         "N3)",
         {"N1", "N2", "N3"}},
        {"MAX(0, ROUND((FL + FR + FC) * 2.20462 - RES)) / MAX(1, FF * 60) * IF(GS > 40, GS, 1) + FL / (FL + "
         "FR + 1)",
         "max(0, round((FL + FR + FC) * 2.20462 - RES)) / max(1, FF * 60) * (GS > 40 ? GS : 1) + FL / (FL + "
         "FR + 1)",
         {"FL", "FR", "FC", "RES", "FF", "GS"}},
        {"ROUND(ABS(WS * SIN((WD - HDG) * PI / 180)) * 10) / 10 + IF(WS > 25, 100, 0) + ROUND(WS * COS((WD - "
         "HDG) "
         "* PI / 180))",
         "round(abs(WS * sin((WD - HDG) * _pi / 180)) * 10) / 10 + (WS > 25 ? 100 : 0) + round(WS * cos((WD "
         "- HDG) "
         "* _pi / 180))",
         {"WS", "WD", "HDG"}},
        {"MIN(1, MAX(0, (RPM - RMIN) / (RMAX - RMIN))) * 100 + IF(RPM > RMAX * 0.95, 1, 0) * (RPM - RMAX * "
         "0.95) + "
         "ROUND(RPM / 100) * 0",
         "min(1, max(0, (RPM - RMIN) / (RMAX - RMIN))) * 100 + (RPM > RMAX * 0.95 ? 1 : 0) * (RPM - RMAX * "
         "0.95) + "
         "round(RPM / 100) * 0",
         {"RPM", "RMIN", "RMAX"}},
        {"(BAT = 1) & (AV = 1) & (BUS > 22.5) | (GEN1 + GEN2 > 0) & (BUS > 20) & (BUS < 30 - GEN1 * 0.1)",
         "(BAT == 1) && (AV == 1) && (BUS > 22.5) || (GEN1 + GEN2 > 0) && (BUS > 20) && (BUS < 30 - GEN1 * "
         "0.1)",
         {"BAT", "AV", "BUS", "GEN1", "GEN2"}},
        {"ROUND(MIN(MAX((T * 9 / 5) + 32, -40), 140) * 10) / 10 - IF(T < 0, 0.5, 0) + (T2 - T) * 0.01 + "
         "MAX(T, T2) / "
         "2",
         "round(min(max((T * 9 / 5) + 32, -40), 140) * 10) / 10 - (T < 0 ? 0.5 : 0) + (T2 - T) * 0.01 + "
         "max(T, T2) / "
         "2",
         {"T", "T2"}},
    };
    return list;
}

// Variable values of pass n, the same for both evaluators.
double valueOf(std::size_t variable, std::size_t pass) {
    // The value is variable 1 in pass 2: (37 + 22) % 97 = 59, so 10 + 59 × 3.25 = 201.75. Values
    // run from 10 to 10 + 96 × 3.25 = 322.
    return 10.0 + static_cast<double>((variable * 37 + pass * 11) % 97) * 3.25;
}

// This is a plain function so it can be given to DefineFun; std::round rounds halves away from
// zero, and checkAgreement checks that ROUND matches it.
double muRound(double value) {
    return std::round(value);
}

struct OurFormula {
    std::unique_ptr<CMathParser> parser;
    // The pointers setVariable returns, one per variable in order; writing through them sets the
    // value the next evaluate reads.
    std::vector<double*> cells;
};

struct MuFormula {
    std::unique_ptr<mu::Parser> parser;
    // DefineVar is given addresses into this heap array, which stay valid when a MuFormula moves
    // into a vector, since only the pointer moves.
    std::unique_ptr<double[]> values;
    std::size_t count = 0;
};

OurFormula compileOurs(const BenchFormula& formula) {
    // ROUND is registered before the expression and its variables, each variable starting at 0,
    // and compile runs only after all are bound.
    OurFormula compiled{std::make_unique<CMathParser>(), {}};
    compiled.parser->addFunction("ROUND", 1, Formula::roundCallback);
    compiled.parser->setExpression(formula.ours);
    for (const std::string& name : formula.variables)
        compiled.cells.push_back(compiled.parser->setVariable(name, 0));
    compiled.parser->compile();
    return compiled;
}

MuFormula compileMuparser(const BenchFormula& formula) {
    MuFormula compiled{std::make_unique<mu::Parser>(), std::make_unique<double[]>(formula.variables.size()),
                       formula.variables.size()};
    compiled.parser->DefineFun("round", muRound);
    for (std::size_t i = 0; i < formula.variables.size(); ++i)
        compiled.parser->DefineVar(formula.variables[i], &compiled.values[i]);
    compiled.parser->SetExpr(formula.muparser);
    // One Eval here makes muparser parse during setup, so the first timed pass does not include
    // parsing.
    compiled.parser->Eval();
    return compiled;
}

std::vector<OurFormula> compileAllOurs() {
    std::vector<OurFormula> all;
    for (const BenchFormula& formula : formulas())
        all.push_back(compileOurs(formula));
    return all;
}

std::vector<MuFormula> compileAllMuparser() {
    std::vector<MuFormula> all;
    for (const BenchFormula& formula : formulas())
        all.push_back(compileMuparser(formula));
    return all;
}

// Fresh values are written before each evaluation; the summed results go to DoNotOptimize so no
// evaluation is dropped.
double runOurs(std::vector<OurFormula>& all, std::size_t pass) {
    double total = 0;
    for (OurFormula& formula : all) {
        for (std::size_t v = 0; v < formula.cells.size(); ++v)
            *formula.cells[v] = valueOf(v, pass);
        total += formula.parser->evaluate();
    }
    return total;
}

double runMuparser(std::vector<MuFormula>& all, std::size_t pass) {
    double total = 0;
    for (MuFormula& formula : all) {
        for (std::size_t v = 0; v < formula.count; ++v)
            formula.values[v] = valueOf(v, pass);
        total += formula.parser->Eval();
    }
    return total;
}

// Both evaluators must agree before their times mean anything.
void checkAgreement() {
    std::vector<OurFormula> ours = compileAllOurs();
    std::vector<MuFormula> theirs = compileAllMuparser();
    // In 200 passes, every formula gets identical values in both evaluators before each result is
    // compared.
    for (std::size_t pass = 0; pass < 200; ++pass) {
        for (std::size_t f = 0; f < ours.size(); ++f) {
            for (std::size_t v = 0; v < ours[f].cells.size(); ++v) {
                *ours[f].cells[v] = valueOf(v, pass);
                theirs[f].values[v] = valueOf(v, pass);
            }
            const double a = ours[f].parser->evaluate();
            const double b = theirs[f].parser->Eval();
            // The tolerance is relative: for a = 5000 the results may differ by 5e-6, and below
            // magnitude 1 by 1e-9. A mismatch prints both values and aborts.
            if (std::fabs(a - b) > 1e-9 * std::max(1.0, std::fabs(a))) {
                std::fprintf(stderr, "formula %zu pass %zu: ours %.17g, muparser %.17g\n", f, pass, a, b);
                std::abort();
            }
        }
    }
}

void BM_CompiledEvaluation_Tovenal(benchmark::State& state) {
    // The agreement check compiles its own sets and runs before the timed loop, so its cost is not
    // measured.
    checkAgreement();
    std::vector<OurFormula> all = compileAllOurs();
    std::size_t pass = 0;
    // pass increases every iteration, so each pass writes different values.
    for (auto _ : state)
        benchmark::DoNotOptimize(runOurs(all, pass++));
    // Each iteration counts one item per formula, seven in all.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
}
BENCHMARK(BM_CompiledEvaluation_Tovenal);

void BM_CompiledEvaluation_Muparser(benchmark::State& state) {
    std::vector<MuFormula> all = compileAllMuparser();
    std::size_t pass = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(runMuparser(all, pass++));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
}
BENCHMARK(BM_CompiledEvaluation_Muparser);

// What a fresh parser per evaluation would cost: build, register, compile, evaluate.
void BM_ParseAndEvaluate_Tovenal(benchmark::State& state) {
    std::size_t pass = 0;
    for (auto _ : state) {
        // The parsers are built, registered and compiled inside the timed loop, so every iteration
        // pays for them.
        std::vector<OurFormula> all = compileAllOurs();
        benchmark::DoNotOptimize(runOurs(all, pass++));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * formulas().size()));
}
BENCHMARK(BM_ParseAndEvaluate_Tovenal);

void BM_ParseAndEvaluate_Muparser(benchmark::State& state) {
    std::size_t pass = 0;
    for (auto _ : state) {
        std::vector<MuFormula> all = compileAllMuparser();
        benchmark::DoNotOptimize(runMuparser(all, pass++));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * formulas().size()));
}
BENCHMARK(BM_ParseAndEvaluate_Muparser);

// The frame loop's path: Formula::evaluate reading its variables from simulator datarefs.
void BM_FormulaEvaluateWithDatarefs(benchmark::State& state) {
    xpsim::Host host;
    std::vector<Formula> all;
    int datarefNumber = 0;
    for (const BenchFormula& bench : formulas()) {
        Formula formula;
        formula.setExpression(bench.ours);
        for (std::size_t v = 0; v < bench.variables.size(); ++v) {
            // The running number gives each variable of every formula its own float dataref,
            // bench/value_0 up to bench/value_24 for the 25 variables.
            const std::string name = "bench/value_" + std::to_string(datarefNumber++);
            xpsim::DataRefDefinition definition;
            definition.name = name;
            definition.types = xplmType_Float;
            definition.writable = true;
            xpsim::sim().datarefs.defineSimulators(definition);
            // Each dataref holds its pass-0 value, which the timed loop never changes.
            host.setDataRef(name, valueOf(v, 0));
            FormulaVariable variable;
            variable.setName(bench.variables[v]);
            variable.dataref.bindByName(name);
            formula.variables.push_back(variable);
        }
        // The Formula is copied into the vector once all its variables are bound.
        all.push_back(formula);
    }
    for (auto _ : state) {
        for (Formula& formula : all)
            benchmark::DoNotOptimize(formula.evaluate());
    }
    // The compiles counter sums each formula's compile count after the loop, showing how often
    // evaluation compiled over the run.
    std::size_t compiles = 0;
    for (const Formula& formula : all)
        compiles += formula.getCompileCount();
    state.counters["compiles"] = static_cast<double>(compiles);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
}
BENCHMARK(BM_FormulaEvaluateWithDatarefs);

} // namespace
