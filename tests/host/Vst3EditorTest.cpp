// Opens the editor of the built Tollomar.vst3 through JUCE's hosting, as a host would, shows it
// on the X server (xvfb-run) and captures what the window shows into a PNG in the build folder.
#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> loadVst3() { return vst3bundle::load (sampleRate, blockSize); }

void runMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
}

/** What the X server shows of a window and everything embedded in it. */
juce::Image captureWindow (juce::ComponentPeer& peer, int width, int height)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    XSync (display, False);
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    auto* ximage = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    juce::Image image;

    if (ximage != nullptr)
    {
        image = juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (ximage, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                      (juce::uint8) (pixel & 0xff)));
            }
        XDestroyImage (ximage);
    }

    XCloseDisplay (display);
    return image;
}

TEST (Vst3Editor, ShowsTheStyledWindowAtItsSize)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";

    auto instance = loadVst3();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 520);

    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    runMessagesFor (1500);

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto screenshot = captureWindow (*peer, editor->getWidth(), editor->getHeight());
    ASSERT_TRUE (screenshot.isValid());

    const auto png = juce::File::getCurrentWorkingDirectory().getChildFile ("tollomar_vst3_editor.png");
    png.deleteFile();
    {
        juce::FileOutputStream stream (png);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat().writeImageToStream (screenshot, stream);
    }
    std::cout << "editor screenshot: " << png.getFullPathName() << std::endl;

    // Black where the band visualizer's window and the plate's slanted edges leave the background.
    EXPECT_EQ (screenshot.getPixelAt (3, 515), juce::Colours::black);
    // The light grey plate (palette foreground 0xc1c1c1 shading to 0x949494) between the global
    // panel and the right column.
    const auto plate = screenshot.getPixelAt (600, 280);
    EXPECT_GT (plate.getBrightness(), 0.45f) << plate.toDisplayString (false);
    EXPECT_NEAR (plate.getRed(), plate.getBlue(), 10);

    editor->removeFromDesktop();
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    runMessagesFor (100);
}
} // namespace
