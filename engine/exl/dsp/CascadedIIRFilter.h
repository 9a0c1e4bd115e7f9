#pragma once

#include "engine/exl/dsp/IFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <complex>
#include <vector>

namespace exl::dsp
{
/**
    A cascade of second-order IIR sections, designed as a whole by one of four designs.

    Low- and high-pass designs come from the subclass (its pole layout); band-pass and band-stop
    designs are built here from the subclass's prototype poles. Every section keeps its direct-form
    coefficients and, derived from them, ramped state-variable parameters, so one design serves
    both direct-form and state-variable processing.

    Designs never place a cutoff above 0.49 times the sample rate: at and beyond half the rate the
    bilinear transform folds the poles outside the unit circle.
*/
class CascadedIIRFilter : public IFilter
{
public:
    /** The designs that setFilterType() selects. */
    enum FilterType
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,
        bandStop = 3
    };

    /** One second-order section. */
    struct Stage
    {
        /** Takes a normalised direct form (a0 is 1 and never read) and gives the state-variable
            parameters their new targets; they ramp over the length set by prepare(). */
        void setCoefficients (const std::array<double, 3>& numerator,
                              const std::array<double, 3>& denominator) noexcept;

        /** Runs one sample through the trapezoidal state-variable form, advancing the ramps. */
        double processStateVariable (double input) noexcept;

        /** Clears the input and output history, keeping the coefficients. */
        void clearHistory() noexcept;

        /** Input history, newest first; in state-variable use the input and the two integrator states. */
        std::array<double, 3> x {};
        /** Output history, newest first; in state-variable use y[0] is the output. */
        std::array<double, 3> y {};
        /** Direct-form numerator. */
        std::array<double, 3> b {};
        /** Direct-form denominator, a[0] normalised to 1. */
        std::array<double, 3> a {};

        using Ramp = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;
        /** State-variable frequency coefficient (tan of the warped cutoff). */
        Ramp g;
        /** State-variable damping (1 / 2Q). */
        Ramp r;
        /** Weights of the high-, band- and low-pass outputs. */
        Ramp highMix, bandMix, lowMix;
    };

    CascadedIIRFilter();
    ~CascadedIIRFilter() override = default;

    CascadedIIRFilter (const CascadedIIRFilter&) = default;
    CascadedIIRFilter& operator= (const CascadedIIRFilter&) = default;
    CascadedIIRFilter (CascadedIIRFilter&&) noexcept = default;
    CascadedIIRFilter& operator= (CascadedIIRFilter&&) noexcept = default;

    /** Zeroes every section's history and coefficients; the filter is silent until the next design. */
    void reset() noexcept override;

    /** Sets the sample rate in Hz and gives every existing section's parameters a 5 ms ramp,
        jumping them to their targets. */
    void prepare (double newSampleRate) noexcept override;

    float returnsOne() const noexcept override;

    /** Sets the number of second-order sections (the order is twice that). Existing sections keep
        history and coefficients; new ones are silent until the next design. Allocates only beyond
        the reserved sections. */
    void setNumStages (size_t numStages);

    /** Selects the design that design() runs: a FilterType; any other value selects the low-pass. */
    void setFilterType (int type) noexcept;

    /** Redesigns every section with the selected design. For low- and high-pass the arguments are
        the cutoff in Hz and the Q (1 for Butterworth); for band-pass and band-stop the centre in
        Hz and the width in kHz. Histories are kept; direct-form coefficients change at once. */
    void design (double frequencyHz, double secondArgument) noexcept;

    /** Band-pass of twice the section count around centreHz, widthKHz either side. */
    void designBandPass (double centreHz, double widthKHz) noexcept;

    /** Band-stop of twice the section count around centreHz, widthKHz either side. */
    void designBandStop (double centreHz, double widthKHz) noexcept;

    /** Clears every section's history, keeping the design; the way back from a non-finite sample. */
    void clearHistory() noexcept;

    size_t getNumStages() const noexcept { return stages.size(); }
    int getFilterType() const noexcept { return filterType; }
    double getSampleRate() const noexcept { return sampleRate; }
    std::vector<Stage>& getStages() noexcept { return stages; }
    const std::vector<Stage>& getStages() const noexcept { return stages; }

    /** The frequency in Hz a design actually uses: limited to 0.49 times the sample rate (and
        to a small positive minimum), so that every design stays stable at any rate. */
    static double limitDesignFrequency (double frequencyHz, double sampleRate) noexcept;

    /** Highest design frequency as a fraction of the sample rate. */
    static constexpr double maxDesignFrequencyRatio = 0.49;

protected:
    /** Ramp length of the state-variable parameters, in seconds. */
    static constexpr double parameterRampSeconds = 0.005;
    /** Sections reserved up front so that steepness changes up to this count never allocate. */
    static constexpr size_t reservedStages = 8;
    /** Room for the poles of up to 64 sections. */
    static constexpr size_t reservedPoles = 128;

    double sampleRate = 0.0;
    std::vector<Stage> stages;
    std::vector<std::complex<double>> poles;

private:
    void designBand (double centreHz, double widthKHz, bool isBandPass) noexcept;

    int filterType = lowPass;
};
} // namespace exl::dsp
