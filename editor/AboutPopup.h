#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class IComponentData;

/** The content of the about panel that the product logo opens: the product's logo, the two
    signatures, the user scale chooser ("Scale Factor" with seven buttons from 50% to 200%, which
    write "ScaleFactor" into the "GuiStateModel" tree), the maker's logo, the company line (a link
    to the maker's web page), a line with the version, the system and the plug-in format, and,
    only when the host loaded the VST3 ("WrapperType" 2), the VST trademark notice.

    Its children carry component ids ("productLogo", "signatureA", "signatureB", "makerLogo",
    "companyLabel", "infoLabel", "trademarkLabel", "scaleFactorLabel", "scaleButton0" to
    "scaleButton6") and every text child carries its text as its title, for accessibility.
    Message thread only.
*/
class AboutPopup : public juce::Component
{
public:
    /** Reads the "GuiStateModel" tree of data for the version line, the format and the scale. */
    explicit AboutPopup (IComponentData& data);
    ~AboutPopup() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Opens a web page; by default in the system's browser. */
    using UrlLauncher = std::function<void (const juce::URL&)>;

    /** Replaces what a left click on the company line does with the maker's web page. */
    void setUrlLauncher (UrlLauncher launcher);

    /** The maker's web page that the company line opens. */
    static juce::URL makerWebPage();

    /** The texts of the company line and the trademark notice. */
    static const char* const companyText;
    static const char* const trademarkText;

    /** The user scales the seven buttons offer, smallest first. */
    static constexpr int numScales = 7;
    static constexpr float scales[numScales] { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    /** The source revision this build was made from (7 hexadecimal digits). */
    static juce::String buildIdentifier();

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPopup)
};
